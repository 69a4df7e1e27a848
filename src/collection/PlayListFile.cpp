#include "collection/PlayListFile.h"

#include <algorithm>
#include <bit>

#include "collection/Text.h"

namespace tunesorter {
namespace {

using Ops = TFileStreamOperations;

// The bytes of a record besides its texts: seven string counts, track, genre, size, three times.
constexpr size_t kFixedRecordSize = 7 * 2 + 1 + 1 + 4 + 3 * 8;

bool IsAscii(std::string_view AText) {
  for (char c : AText)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Writes the UTF-8 text AText as a string field. ASCII text, by far the most common, is widened
// in place without an intermediate string.
void WriteText(ByteStream& AStream, std::string_view AText) {
  if (!IsAscii(AText)) {
    Ops::Write(AStream, Utf8ToWide(AText));
    return;
  }
  const size_t length = std::min(AText.size(), Ops::kMaxStringLength);
  char buffer[512];
  size_t used = 0;
  buffer[used++] = static_cast<char>(length & 0xFF);
  buffer[used++] = static_cast<char>(length >> 8);
  for (size_t i = 0; i < length; ++i) {
    if (used == sizeof buffer) {
      AStream.Write(buffer, used);
      used = 0;
    }
    buffer[used++] = AText[i];
    buffer[used++] = 0;
  }
  AStream.Write(buffer, used);
}

// Reads a string field as its UTF-16LE bytes, without copying them.
int64_t ReadRawText(ByteStream& AStream, int64_t APosition, std::string_view& ABytes) {
  unsigned char count[2];
  if (!AStream.Seek(APosition) || !AStream.Read(count, 2)) return -1;
  const int64_t size = 2 * (count[0] | (count[1] << 8));
  if (AStream.Size() - AStream.Position() < size) return -1;
  ABytes =
      AStream.Data().substr(static_cast<size_t>(AStream.Position()), static_cast<size_t>(size));
  AStream.Seek(AStream.Position() + size);
  return AStream.Position();
}

// The text of a field's UTF-16LE bytes as UTF-8, cut to AWidth characters.
// AExact is cleared unless writing the text back gives the same bytes.
std::string FieldText(std::string_view ABytes, bool& AExact, size_t AWidth = std::string::npos) {
  // ASCII, by far the most common, is narrowed in one pass; anything else is converted.
  std::string text(ABytes.size() / 2, '\0');
  bool ascii = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char low = static_cast<unsigned char>(ABytes[2 * i]);
    if (low >= 0x80 || ABytes[2 * i + 1] != 0) {
      ascii = false;
      break;
    }
    text[i] = static_cast<char>(low);
  }
  if (!ascii) {
    std::u16string wide(ABytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
      wide[i] = static_cast<char16_t>(static_cast<unsigned char>(ABytes[2 * i]) |
                                      (static_cast<unsigned char>(ABytes[2 * i + 1]) << 8));
    text = WideToUtf8(wide);
    AExact = false;  // not worth proving for the rare text beyond ASCII
    if (AWidth != std::string::npos) text = CutText(text, AWidth);
  } else if (text.size() > AWidth) {
    text.resize(AWidth);
    AExact = false;
  }
  return text;
}

// The string fields of a record as their UTF-16LE bytes, in the order of the file.
struct RawTexts {
  std::string_view FileName, Title, Artist, Album, Year, Comment, Hash;
};

// Puts the string fields into AEntry, each tag text cut to the width of its field.
void SetTexts(TMP3Tag& AEntry, const RawTexts& ATexts, bool& AExact) {
  AEntry.FileName = FieldText(ATexts.FileName, AExact);
  AEntry.Title = FieldText(ATexts.Title, AExact, kTextWidth);
  AEntry.Artist = FieldText(ATexts.Artist, AExact, kTextWidth);
  AEntry.Album = FieldText(ATexts.Album, AExact, kTextWidth);
  AEntry.Year = FieldText(ATexts.Year, AExact, kYearWidth);
  AEntry.Comment = FieldText(ATexts.Comment, AExact, kTextWidth);
  AEntry.Hash = FieldText(ATexts.Hash, AExact);
}

// Reads the fields of the records straight from the bytes of the whole file (the stream
// operations serve single records; this is the same format, read without seeking per field).
class RecordReader {
 public:
  explicit RecordReader(std::string_view AData) : fData(AData) {}

  bool AtEnd() const { return fPosition >= fData.size(); }

  // Moves over the next record; false when the data end inside it.
  bool Skip() {
    std::string_view text;
    uint8_t byte = 0;
    uint32_t size = 0;
    uint64_t time = 0;
    return Text(text) && Text(text) && Text(text) && Text(text) && Text(text) && Text(text) &&
           Number(byte) && Number(byte) && Text(text) && Number(size) && Number(time) &&
           Number(time) && Number(time);
  }

  // The next record; false when the data end inside it (AEntry is then unusable and the
  // position is left at the record's start).
  bool Next(TMP3Tag& AEntry, bool& AExact) {
    const size_t start = fPosition;
    RawTexts t;
    uint32_t size = 0;
    uint64_t creation = 0, accessed = 0, written = 0;
    if (!Text(t.FileName) || !Text(t.Title) || !Text(t.Artist) || !Text(t.Album) || !Text(t.Year) ||
        !Text(t.Comment) || !Number(AEntry.Track) || !Number(AEntry.Genre) || !Text(t.Hash) ||
        !Number(size) || !Number(creation) || !Number(accessed) || !Number(written)) {
      fPosition = start;
      return false;
    }
    SetTexts(AEntry, t, AExact);
    AEntry.FileSize = static_cast<int32_t>(size);
    AEntry.CreationTime = std::bit_cast<double>(creation);
    AEntry.LastAccessed = std::bit_cast<double>(accessed);
    AEntry.LastWritten = std::bit_cast<double>(written);
    return true;
  }

 private:
  // A little-endian number.
  template <class T>
  bool Number(T& AValue) {
    if (fData.size() - fPosition < sizeof(T)) return false;
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      value |= static_cast<T>(static_cast<T>(static_cast<unsigned char>(fData[fPosition + i]))
                              << (8 * i));
    AValue = value;
    fPosition += sizeof(T);
    return true;
  }

  // A string field as its UTF-16LE bytes.
  bool Text(std::string_view& ABytes) {
    uint16_t count = 0;
    if (!Number(count)) return false;
    const size_t size = 2 * static_cast<size_t>(count);
    if (fData.size() - fPosition < size) return false;
    ABytes = fData.substr(fPosition, size);
    fPosition += size;
    return true;
  }

  std::string_view fData;
  size_t fPosition = 0;
};

}  // namespace

int64_t WriteMP3TagRecord(ByteStream& AStream, const TMP3Tag& AEntry) {
  WriteText(AStream, AEntry.FileName);
  WriteText(AStream, AEntry.Title);
  WriteText(AStream, AEntry.Artist);
  WriteText(AStream, AEntry.Album);
  WriteText(AStream, AEntry.Year);
  WriteText(AStream, AEntry.Comment);
  Ops::Write(AStream, AEntry.Track);
  Ops::Write(AStream, AEntry.Genre);
  WriteText(AStream, AEntry.Hash);
  Ops::Write(AStream, AEntry.FileSize);
  Ops::Write(AStream, AEntry.CreationTime);
  Ops::Write(AStream, AEntry.LastAccessed);
  return Ops::Write(AStream, AEntry.LastWritten);
}

int64_t ReadMP3TagRecord(ByteStream& AStream, int64_t APosition, TMP3Tag& AEntry) {
  bool exact = true;
  return ReadMP3TagRecord(AStream, APosition, AEntry, exact);
}

int64_t ReadMP3TagRecord(ByteStream& AStream, int64_t APosition, TMP3Tag& AEntry, bool& AExact) {
  RawTexts t;
  int64_t p = APosition;
  // Each read starts where the previous one ended; -1 stops the chain.
  const auto text = [&](std::string_view& AValue) {
    if (p >= 0) p = ReadRawText(AStream, p, AValue);
  };
  const auto number = [&](auto& AValue) {
    if (p >= 0) p = Ops::Read(AStream, p, AValue);
  };
  text(t.FileName);
  text(t.Title);
  text(t.Artist);
  text(t.Album);
  text(t.Year);
  text(t.Comment);
  number(AEntry.Track);
  number(AEntry.Genre);
  text(t.Hash);
  number(AEntry.FileSize);
  number(AEntry.CreationTime);
  number(AEntry.LastAccessed);
  number(AEntry.LastWritten);
  if (p < 0) return -1;
  SetTexts(AEntry, t, AExact);
  return p;
}

std::string EncodePlayListFile(const std::vector<TMP3Tag>& AEntries) {
  ByteStream stream;
  // Room for the whole file at once: a text takes at most two bytes per byte of it (an 8-bit
  // character is one code unit, and UTF-8 never has fewer bytes than UTF-16 code units).
  size_t size = 0;
  for (const TMP3Tag& entry : AEntries)
    size += kFixedRecordSize +
            2 * (entry.FileName.size() + entry.Title.size() + entry.Artist.size() +
                 entry.Album.size() + entry.Year.size() + entry.Comment.size() + entry.Hash.size());
  stream.Reserve(size);
  for (const TMP3Tag& entry : AEntries) WriteMP3TagRecord(stream, entry);
  return stream.TakeData();
}

bool DecodePlayListFile(std::string_view AData, std::vector<TMP3Tag>& AEntries, size_t AMaxCount,
                        bool* AExact) {
  // Counted first, so that the entries are placed once.
  size_t records = 0;
  for (RecordReader counter(AData); records < AMaxCount && !counter.AtEnd() && counter.Skip();)
    ++records;
  AEntries.reserve(AEntries.size() + records);

  RecordReader reader(AData);
  size_t count = 0;
  bool exact = true;
  while (!reader.AtEnd()) {
    if (count == AMaxCount) {
      exact = false;
      break;
    }
    TMP3Tag& entry = AEntries.emplace_back();
    if (!reader.Next(entry, exact)) {
      AEntries.pop_back();
      if (AExact) *AExact = false;
      return false;
    }
    ++count;
  }
  if (AExact) *AExact = exact;
  return true;
}

}  // namespace tunesorter
