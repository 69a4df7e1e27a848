/*
 * Wraps one file's stat record. The first constructor fills it by name and throws with the system
 * error code on failure; the second copies a record already read; the getters only convert fields.
 */
#include "system/FileInfo.h"

#include <system_error>

namespace tunesorter {

TFileInfo::TFileInfo(const std::string& AFileName) : fFileName(AFileName) {
  int error = 0;
  if (!StatFile(AFileName, f, &error))
    throw std::system_error(error, std::generic_category(), AFileName);
}

TFileInfo::TFileInfo(const std::string& AFileName, const FileStat& AStat)
    : f(AStat), fFileName(AFileName) {}

int32_t TFileInfo::FileSize() const {
  // Masks then reinterprets: a 0xC0000000-byte file reports a negative size.
  return static_cast<int32_t>(static_cast<uint32_t>(f.Size & 0xFFFFFFFFu));
}

double TFileInfo::CreationTime() const {
  return FileTimeToLocalDateTime(f.Creation);
}
double TFileInfo::LastAccessed() const {
  return FileTimeToLocalDateTime(f.LastAccess);
}
double TFileInfo::LastWritten() const {
  return FileTimeToLocalDateTime(f.LastWrite);
}

}  // namespace tunesorter
