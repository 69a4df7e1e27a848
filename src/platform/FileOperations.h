#pragma once
// Copying and moving a user's file without ever replacing or losing one.
//
// CopyFileNoReplace writes the bytes into a hidden temporary file in the destination's folder
// (platform/PartialFile.h), keeps the source's times and mode, flushes it to disk and only then
// gives it the destination's name, without replacing: a kill at any moment leaves either no
// file or the whole file under that name, never a part of it. A name that exists in any form,
// a dangling symbolic link included, is refused.
// MoveFileNoReplace renames without replacing where the file system can; across file systems it
// copies the same way, checks the size, and only then deletes the source.
// Neither ever replaces an existing file. Both are safe to call from any thread.

#include <string>

namespace tunesorter {

struct FileOperationResult {
  bool fOk = false;
  int fErrno = 0;  // the system's error number when fOk is false
  std::string ErrorText() const;
};

FileOperationResult CopyFileNoReplace(const std::string& ASource, const std::string& ADestination);
FileOperationResult MoveFileNoReplace(const std::string& ASource, const std::string& ADestination);

}  // namespace tunesorter
