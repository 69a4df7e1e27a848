#pragma once
// TMP3Tag, one play list entry, and ReadMP3Tag, which fills it from the file's directory entry
// and its tag: the ID3 version 1 block (the last 128 bytes of the file) when there is one,
// otherwise the file's own tag format (collection/FileTags.h).

#include <cstdint>
#include <string>

namespace tunesorter {

// The widths, in characters, of the text fields of an ID3 version 1 block and of a title made
// from a file name; longer text is cut.
constexpr size_t kTitleWidth = 30;
constexpr size_t kArtistWidth = 30;
constexpr size_t kAlbumWidth = 30;
constexpr size_t kYearWidth = 4;
constexpr size_t kCommentWidth = 29;
// The width, in characters, of any text field of an entry.
constexpr size_t kTextWidth = 255;
// Genre of an entry without a tag.
constexpr uint8_t kNoGenre = 255;
// FileSize of an entry whose metadata has not been read.
constexpr int32_t kUnreadFileSize = -1;

// One play list entry, a plain value.
struct TMP3Tag {
  // Full path as the file system names it; identifies the entry (exact comparison).
  std::string FileName;
  // UTF-8 text, at most kTextWidth characters (an ID3 version 1 block's code page 1252 text is
  // converted when read).
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Year;
  std::string Comment;
  uint8_t Track = 0;
  uint8_t Genre = 0;
  // The content fingerprint; empty until computed.
  std::string Hash;
  // The low 32 bits of the size; <= 0 while the metadata has not been read.
  int32_t FileSize = 0;
  // Local date-times: days since 1899-12-30, fraction = time of day.
  double CreationTime = 0.0;
  double LastAccessed = 0.0;
  double LastWritten = 0.0;

  bool operator==(const TMP3Tag&) const = default;
};

// The entry of a newly found file: every field empty or zero, FileSize -1.
TMP3Tag NewMP3Tag(const std::string& AFileName);

// Reads the metadata of AFileName into AEntry. When the file does not exist, returns false and
// leaves AEntry unchanged. Otherwise sets FileName, size, times and the defaults (title = the
// name without folder and extension, artist and album "Unknown", genre 255), then replaces the
// text fields, track and genre from an ID3 version 1 block when the file ends with one (result
// true); without such a block, from the file's own tag (ReadFileTags; result true when it had
// one). The file is opened once, for reading only, and read at most kTagReadBudget bytes
// (besides the 128 of the block). Thread-safe.
bool ReadMP3Tag(TMP3Tag& AEntry, const std::string& AFileName);

}  // namespace tunesorter
