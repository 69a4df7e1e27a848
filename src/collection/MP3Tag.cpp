#include "collection/MP3Tag.h"

#include <cstring>
#include <string_view>

#include "collection/FileTags.h"
#include "collection/Text.h"
#include "platform/FileSystem.h"
#include "system/FileInfo.h"

namespace tunesorter {
namespace {

constexpr size_t kTagSize = 128;

// The name without folder and extension.
std::string BareName(const std::string& AFileName) {
  const size_t slash = AFileName.rfind('/');
  std::string name = slash == std::string::npos ? AFileName : AFileName.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// A text field of the block: up to the first NUL (the padding of the format; what follows it
// is left-over bytes, not text), without trailing spaces, as UTF-8. The bytes are code page
// 1252 text, one character each.
std::string TagField(const char* ABlock, size_t AOffset, size_t ALength, size_t AWidth) {
  std::string_view field(ABlock + AOffset, ALength);
  const size_t nul = field.find('\0');
  if (nul != std::string_view::npos) field = field.substr(0, nul);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  if (field.size() > AWidth) field = field.substr(0, AWidth);
  return AnsiToUtf8(field);
}

}  // namespace

TMP3Tag NewMP3Tag(const std::string& AFileName) {
  TMP3Tag entry;
  entry.FileName = AFileName;
  entry.FileSize = kUnreadFileSize;
  return entry;
}

bool ReadMP3Tag(TMP3Tag& AEntry, const std::string& AFileName) {
  ReadOnlyFile file;
  FileStat st;
  const bool opened = file.Open(AFileName) && file.Stat(st);
  if (!opened) {
    file.Close();
    // Not readable: the facts of the directory entry still count, when there is one.
    if (!StatFile(AFileName, st)) return false;
  }
  const TFileInfo info(AFileName, st);
  AEntry.FileSize = info.FileSize();
  AEntry.CreationTime = info.CreationTime();
  AEntry.LastAccessed = info.LastAccessed();
  AEntry.LastWritten = info.LastWritten();
  AEntry.FileName = AFileName;
  AEntry.Title = CutText(BareName(AFileName), kTitleWidth);
  AEntry.Artist = "Unknown";
  AEntry.Album = "Unknown";
  AEntry.Year.clear();
  AEntry.Comment.clear();
  AEntry.Genre = kNoGenre;
  AEntry.Track = 0;
  if (!opened) return false;

  char block[kTagSize];
  const bool hasBlock =
      st.Size >= kTagSize &&
      file.ReadAt(st.Size - kTagSize, block, kTagSize) == static_cast<int64_t>(kTagSize) &&
      std::memcmp(block, "TAG", 3) == 0;
  if (!hasBlock) return ReadFileTags(file, st.Size, AFileName, AEntry);
  AEntry.Title = TagField(block, 3, 30, kTitleWidth);
  AEntry.Artist = TagField(block, 33, 30, kArtistWidth);
  AEntry.Album = TagField(block, 63, 30, kAlbumWidth);
  AEntry.Year = TagField(block, 93, 4, kYearWidth);
  AEntry.Comment = TagField(block, 97, 29, kCommentWidth);
  AEntry.Track = static_cast<uint8_t>(block[126]);
  AEntry.Genre = static_cast<uint8_t>(block[127]);
  return true;
}

}  // namespace tunesorter
