#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tunesorter {
namespace {

bool Fail(std::string* AError, int ACode) {
  if (AError) *AError = std::strerror(ACode);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& APath, std::string_view AData, std::string* AError) {
  std::string temp = APath + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Fail(AError, errno);
  // Keep the permissions of the file being replaced; a new file gets the usual 0644 - umask.
  struct stat old {};
  if (stat(APath.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  const char* p = AData.data();
  size_t left = AData.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      close(fd);
      unlink(temp.c_str());
      return Fail(AError, code);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0 || close(fd) != 0) {
    const int code = errno;
    unlink(temp.c_str());
    return Fail(AError, code);
  }
  if (rename(temp.c_str(), APath.c_str()) != 0) {
    const int code = errno;
    unlink(temp.c_str());
    return Fail(AError, code);
  }
  return true;
}

}  // namespace tunesorter
