/*
 * Provides file metadata through statx, a read-only file with positional reads, existence checks,
 * conversion of file times to a day-count date-time, and upkeep of a folder's .hidden list of
 * names. ReadWholeFile is built on ReadOnlyFile and feeds the hidden-list functions. These split
 * the list into lines and write changes back through WriteFileAtomically. Dates count days from
 * 1899-12-30, with the time of day as the fraction.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/AtomicFile.h"

namespace tunesorter {
namespace {

constexpr const char* kHiddenListName = ".hidden";

FileTime ToFileTime(const struct statx_timestamp& ATime) {
  return FileTime{ATime.tv_sec, ATime.tv_nsec};
}

// Creation falls back to the status-change time when no birth time came back. The result is always
// true so that callers can return it directly.
bool StatxToFileStat(const struct statx& AStatx, FileStat& AStat) {
  AStat.Size = AStatx.stx_size;
  AStat.LastAccess = ToFileTime(AStatx.stx_atime);
  AStat.LastWrite = ToFileTime(AStatx.stx_mtime);
  AStat.Creation =
      (AStatx.stx_mask & STATX_BTIME) ? ToFileTime(AStatx.stx_btime) : ToFileTime(AStatx.stx_ctime);
  return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t AYear, unsigned AMonth, unsigned ADay) {
  // Moves January and February to the end of the previous year. For 2000-03-01: era 5, yoe 0, doy
  // 0, doe 0, so 730485 - 719468 = 11017 days.
  AYear -= AMonth <= 2;
  // Floor division for negative years, so the 400-year era index rounds down.
  const int64_t era = (AYear >= 0 ? AYear : AYear - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(AYear - era * 400);
  // (153*m+2)/5 is the number of days before month m in a year that starts in March. March is m=0,
  // and January, through the +9, is m=10.
  const unsigned doy = (153 * (AMonth + (AMonth > 2 ? -3 : 9)) + 2) / 5 + ADay - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Days from 1899-12-30 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 25569;

std::vector<std::string> SplitLines(const std::string& AData) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < AData.size()) {
    size_t end = AData.find('\n', start);
    if (end == std::string::npos) end = AData.size();
    std::string line = AData.substr(start, end - start);
    // Strips a trailing carriage return, so a list written with CRLF lines still matches bare
    // names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // A final newline ends the loop without adding an empty line. An empty line in the middle
    // stays as an empty string.
    start = end + 1;
  }
  return lines;
}

}  // namespace

double EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                      int AMillisecond) {
  const double date = static_cast<double>(
      DaysFromCivil(AYear, static_cast<unsigned>(AMonth), static_cast<unsigned>(ADay)) +
      kUnixEpochDays);
  const double time =
      (AHour * 3600000.0 + AMinute * 60000.0 + ASecond * 1000.0 + AMillisecond) / 86400000.0;
  // Before the base date the fraction is subtracted, so it counts away from zero: 1899-12-29 06:00
  // gives -1.25, not -0.75.
  return date < 0 ? date - time : date + time;
}

double FileTimeToLocalDateTime(const FileTime& ATime) {
  const time_t seconds = static_cast<time_t>(ATime.Seconds);
  struct tm local {};
  // A time that localtime_r cannot convert gives 0.0, which is the base date itself.
  if (!localtime_r(&seconds, &local)) return 0.0;
  // Milliseconds come from truncating nanoseconds: 999999999 ns gives 999.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(ATime.Nanoseconds / 1000000));
}

bool StatFile(const std::string& APath, FileStat& AStat, int* AError) {
  struct statx st {};
  // STATX_BTIME is only requested. Whether it came back is checked through stx_mask in
  // StatxToFileStat.
  if (statx(AT_FDCWD, APath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
    if (AError) *AError = errno;
    return false;
  }
  return StatxToFileStat(st, AStat);
}

ReadOnlyFile::~ReadOnlyFile() {
  Close();
}

bool ReadOnlyFile::Open(const std::string& APath, int* AError) {
  Close();
  // O_NONBLOCK keeps open from hanging on a FIFO, and O_NOCTTY keeps a terminal from becoming the
  // controlling one.
  fDescriptor = open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fDescriptor < 0 && AError) *AError = errno;
  return fDescriptor >= 0;
}

void ReadOnlyFile::Close() {
  if (fDescriptor >= 0) close(fDescriptor);
  fDescriptor = -1;
}

bool ReadOnlyFile::Stat(FileStat& AStat) const {
  struct statx st {};
  // AT_EMPTY_PATH with an empty path makes statx describe the open descriptor itself.
  if (fDescriptor < 0 ||
      statx(fDescriptor, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
    return false;
  return StatxToFileStat(st, AStat);
}

bool ReadOnlyFile::Size(uint64_t& ASize) const {
  struct stat st {};
  if (fDescriptor < 0 || fstat(fDescriptor, &st) != 0) return false;
  ASize = static_cast<uint64_t>(st.st_size);
  return true;
}

// Repeats pread until ALength bytes are read or end of file, so a short count means the end was
// reached. The descriptor's file offset is never moved.
int64_t ReadOnlyFile::ReadAt(uint64_t AOffset, void* ABuffer, size_t ALength) const {
  if (fDescriptor < 0) return -1;
  size_t done = 0;
  while (done < ALength) {
    const ssize_t n = pread(fDescriptor, static_cast<char*>(ABuffer) + done, ALength - done,
                            static_cast<off_t>(AOffset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool FileExists(const std::string& APath) {
  struct stat st {};
  // Anything that is not a directory counts, FIFOs and devices included. stat follows links, so a
  // dangling link gives false.
  return stat(APath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& APath) {
  struct stat st {};
  return stat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& APath) {
  return unlink(APath.c_str()) == 0;
}

bool ReadWholeFile(const std::string& APath, std::string& AData) {
  AData.clear();
  ReadOnlyFile file;
  FileStat st;
  if (!file.Open(APath) || !file.Stat(st)) return false;
  // Read to the end even when the size changed meanwhile.
  AData.resize(static_cast<size_t>(st.Size));
  // If the file shrank, fewer bytes come back and the string is cut to that count below.
  const int64_t n = file.ReadAt(0, AData.data(), AData.size());
  if (n < 0) return false;
  AData.resize(static_cast<size_t>(n));
  char more[65536];
  for (;;) {
    // Reads on in 64 KiB pieces until a read returns zero.
    const int64_t m = file.ReadAt(AData.size(), more, sizeof more);
    if (m < 0) return false;
    if (m == 0) return true;
    AData.append(more, static_cast<size_t>(m));
  }
}

bool IsInHiddenList(const std::string& AFolder, const std::string& AName) {
  std::string data;
  // A missing or unreadable list means the name is not hidden.
  if (!ReadWholeFile(AFolder + "/" + kHiddenListName, data)) return false;
  // An exact whole-line match with no trimming beyond the carriage return, so "a " does not match
  // "a".
  for (const std::string& line : SplitLines(data))
    if (line == AName) return true;
  return false;
}

bool AddToHiddenList(const std::string& AFolder, const std::string& AName) {
  const std::string path = AFolder + "/" + kHiddenListName;
  std::string data;
  ReadWholeFile(path, data);  // a missing list is an empty one
  // A name already listed returns true without rewriting the file.
  for (const std::string& line : SplitLines(data))
    if (line == AName) return true;
  // Adds the missing final newline first, so the new name does not join the last line.
  if (!data.empty() && data.back() != '\n') data += '\n';
  data += AName;
  data += '\n';
  return WriteFileAtomically(path, data);
}

bool RemoveFromHiddenList(const std::string& AFolder, const std::string& AName) {
  const std::string path = AFolder + "/" + kHiddenListName;
  std::string data;
  // With no readable list there is nothing to remove, so the result is success.
  if (!ReadWholeFile(path, data)) return true;
  std::string kept;
  bool found = false;
  bool anyName = false;
  for (const std::string& line : SplitLines(data)) {
    if (line == AName) {
      found = true;
      continue;
    }
    // Empty lines are kept in the output but do not count as names.
    if (!line.empty()) anyName = true;
    kept += line;
    kept += '\n';
  }
  // A name that is not in the list leaves the file untouched.
  if (!found) return true;
  // A list left with no names is deleted instead of rewritten. A failed delete still succeeds if
  // the file is gone anyway.
  if (!anyName) return DeleteFile(path) || !FileExists(path);
  return WriteFileAtomically(path, kept);
}

}  // namespace tunesorter
