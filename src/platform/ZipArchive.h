#pragma once
// Unpacking a zip archive into a folder, refusing archives that would write elsewhere.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tunesorter {

// The archive cannot be read, one of its entries is refused, or a file cannot be written.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether an entry name stays inside the folder it is unpacked into: not empty, not absolute
// ("/x", "\x", "C:x"), and no part of it (split at "/" and "\") is "..". Pure.
bool IsSafeZipEntryName(const std::string& AName);

// The most an archive may unpack to, all entries together.
constexpr uint64_t kZipMaxUnpackedBytes = uint64_t{1} << 30;  // 1 GiB

// Writes every entry of the archive AArchive below AFolder (an existing folder): folders for
// the names ending in "/", files for the others (replacing a file of the same name; executable
// when the archive says so). Every entry is checked before anything is written: a name that
// IsSafeZipEntryName refuses, an entry that is a symbolic link, or unpacked sizes that add up to
// more than AMaxBytes or than the room left on AFolder's file system refuse the whole archive;
// an entry that unpacks to more than its stated size fails while it is written. Symbolic links
// found below AFolder are never followed. Throws ZipError; after a failure while writing, the
// files written so far stay.
void ExtractZip(const std::string& AArchive, const std::string& AFolder,
                uint64_t AMaxBytes = kZipMaxUnpackedBytes);

}  // namespace tunesorter
