#pragma once
// TFileInfo: the directory entry of one file, read once, and the facts the tag record takes
// from it (size and the three file times as local date-times).

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace tunesorter {

class TFileInfo {
 public:
  // Reads the directory entry of AFileName. Throws std::system_error with the system's error
  // when the file cannot be found.
  explicit TFileInfo(const std::string& AFileName);
  // Takes facts already read (from a file that is open anyway), so it is not looked up again.
  TFileInfo(const std::string& AFileName, const FileStat& AStat);

  const std::string& FileName() const { return fFileName; }
  // The low 32 bits of the size in bytes.
  int32_t FileSize() const;
  // The file times converted to local time as date-times (days since 1899-12-30).
  double CreationTime() const;
  double LastAccessed() const;
  double LastWritten() const;

 private:
  FileStat f;
  std::string fFileName;
};

}  // namespace tunesorter
