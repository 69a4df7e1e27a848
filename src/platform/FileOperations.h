#pragma once
// Copying and moving a user's file without ever replacing or losing one.
//
// CopyFileNoReplace creates the destination exclusively, copies the bytes, flushes them to disk
// and keeps the source's times and mode; if anything fails, the partial destination is removed.
// MoveFileNoReplace renames without replacing where the file system can; across file systems it
// copies exclusively, flushes, checks the size, and only then deletes the source.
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
