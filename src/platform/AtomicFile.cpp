#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace tunesorter {
namespace {

bool Fail(std::string* AError, int ACode) {
  if (AError) *AError = std::strerror(ACode);
  return false;
}

// The process's file mode creation mask. Read from /proc/self/status: asking umask() for it
// means setting it for a moment, and a file another thread creates in that moment would get
// the wrong mode.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  // Kernels before 4.7 do not report it: take it once, with the brief change, under a lock.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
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
    fchmod(fd, 0666 & ~CurrentUmask());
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
