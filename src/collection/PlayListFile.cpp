#include "collection/PlayListFile.h"

#include "collection/Text.h"

namespace tunesorter {
namespace {

std::string AnsiField(const std::u16string& AText, size_t AWidth) {
  std::string text = Utf16ToAnsi(AText);
  if (text.size() > AWidth) text.resize(AWidth);
  return text;
}

}  // namespace

int64_t WriteMP3TagRecord(ByteStream& AStream, const TMP3Tag& AEntry) {
  using Ops = TFileStreamOperations;
  Ops::Write(AStream, Utf8ToUtf16(AEntry.FileName));
  Ops::Write(AStream, AnsiToUtf16(AEntry.Title));
  Ops::Write(AStream, AnsiToUtf16(AEntry.Artist));
  Ops::Write(AStream, AnsiToUtf16(AEntry.Album));
  Ops::Write(AStream, AnsiToUtf16(AEntry.Year));
  Ops::Write(AStream, AnsiToUtf16(AEntry.Comment));
  Ops::Write(AStream, AEntry.Track);
  Ops::Write(AStream, AEntry.Genre);
  Ops::Write(AStream, Utf8ToUtf16(AEntry.Hash));
  Ops::Write(AStream, AEntry.FileSize);
  Ops::Write(AStream, AEntry.CreationTime);
  Ops::Write(AStream, AEntry.LastAccessed);
  return Ops::Write(AStream, AEntry.LastWritten);
}

int64_t ReadMP3TagRecord(ByteStream& AStream, int64_t APosition, TMP3Tag& AEntry) {
  using Ops = TFileStreamOperations;
  std::u16string fileName, title, artist, album, year, comment, hash;
  int64_t p = APosition;
  // Each read starts where the previous one ended; -1 stops the chain.
  const auto next = [&](auto& AValue) {
    if (p >= 0) p = Ops::Read(AStream, p, AValue);
  };
  next(fileName);
  next(title);
  next(artist);
  next(album);
  next(year);
  next(comment);
  next(AEntry.Track);
  next(AEntry.Genre);
  next(hash);
  next(AEntry.FileSize);
  next(AEntry.CreationTime);
  next(AEntry.LastAccessed);
  next(AEntry.LastWritten);
  if (p < 0) return -1;
  AEntry.FileName = Utf16ToUtf8(fileName);
  AEntry.Title = AnsiField(title, kTitleWidth);
  AEntry.Artist = AnsiField(artist, kArtistWidth);
  AEntry.Album = AnsiField(album, kAlbumWidth);
  AEntry.Year = AnsiField(year, kYearWidth);
  AEntry.Comment = AnsiField(comment, kCommentWidth);
  AEntry.Hash = Utf16ToUtf8(hash);
  return p;
}

std::string EncodePlayListFile(const std::vector<TMP3Tag>& AEntries) {
  ByteStream stream;
  for (const TMP3Tag& entry : AEntries) WriteMP3TagRecord(stream, entry);
  return stream.Data();
}

bool DecodePlayListFile(std::string AData, std::vector<TMP3Tag>& AEntries, size_t AMaxCount) {
  ByteStream stream(std::move(AData));
  int64_t position = 0;
  size_t count = 0;
  while (position < stream.Size() && count < AMaxCount) {
    TMP3Tag entry;
    const int64_t next = ReadMP3TagRecord(stream, position, entry);
    if (next < 0) return false;
    AEntries.push_back(std::move(entry));
    position = next;
    ++count;
  }
  return true;
}

}  // namespace tunesorter
