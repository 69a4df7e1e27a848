#pragma once
// Files and folders: facts about a file, reading one without opening it twice and the file
// manager's ".hidden" list (walking a tree and the "in use" test: platform/FileWalk.h).
// All functions are thread-safe; none of them keeps state between calls.

#include <cstdint>
#include <string>

namespace tunesorter {

// A file time as stored by the file system (UTC).
struct FileTime {
  int64_t Seconds = 0;  // since 1970-01-01 00:00 UTC
  uint32_t Nanoseconds = 0;
};

// The facts of a file's directory entry.
struct FileStat {
  uint64_t Size = 0;
  // The birth time when the file system records one, otherwise the last status change.
  FileTime Creation;
  FileTime LastAccess;
  FileTime LastWrite;
};

// Converts a file time to local time as a date-time: days since 1899-12-30 00:00, the
// fraction being the local time of day, at millisecond precision (truncated). Dates before
// 1899-12-30 follow the same convention as the date-time type: -1.25 is 1899-12-29 06:00.
double FileTimeToLocalDateTime(const FileTime& ATime);

// Calendar fields of a date-time (local time); the inverse of the encoding above.
double EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                      int AMillisecond);

// Reads the facts of APath (following a symbolic link). On failure returns false and puts the
// system's error number into AError (when given).
bool StatFile(const std::string& APath, FileStat& AStat, int* AError = nullptr);

// A file opened for reading only. Copying is not allowed; the file is closed on destruction.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens APath for reading; false (with the error number in AError) when it cannot.
  bool Open(const std::string& APath, int* AError = nullptr);
  void Close();
  bool IsOpen() const { return fDescriptor >= 0; }
  // The facts of the open file.
  bool Stat(FileStat& AStat) const;
  // The size of the open file in bytes (one fstat, no times).
  bool Size(uint64_t& ASize) const;
  // The system's descriptor, -1 when closed (for platform code that asks more of the file).
  int Descriptor() const { return fDescriptor; }
  // Reads up to ALength bytes at AOffset; the number read, or -1 on an error.
  int64_t ReadAt(uint64_t AOffset, void* ABuffer, size_t ALength) const;

 private:
  int fDescriptor = -1;
};

bool FileExists(const std::string& APath);       // a file that is not a folder
bool DirectoryExists(const std::string& APath);  // follows a symbolic link
bool DeleteFile(const std::string& APath);       // false when it did not exist or failed
// Reads the whole file; false on any error.
bool ReadWholeFile(const std::string& APath, std::string& AData);

// The file manager's list of hidden names: the file ".hidden" in a folder, one name per line.
// Adds AName unless it is listed already (never a second time); true when it is listed after.
bool AddToHiddenList(const std::string& AFolder, const std::string& AName);
// Removes every line that is AName; the list file is deleted when no name is left in it.
// True when AName is not listed afterwards.
bool RemoveFromHiddenList(const std::string& AFolder, const std::string& AName);
// Whether AName is listed in AFolder's ".hidden".
bool IsInHiddenList(const std::string& AFolder, const std::string& AName);

}  // namespace tunesorter
