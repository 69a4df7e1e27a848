#include "platform/FileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/PartialFile.h"

namespace tunesorter {
namespace {

FileOperationResult Ok() {
  return {true, 0};
}
FileOperationResult Failed(int ACode) {
  return {false, ACode != 0 ? ACode : EIO};
}

// Closes a descriptor on every path out of a scope.
class Fd {
 public:
  explicit Fd(int AFd) : fFd(AFd) {}
  ~Fd() {
    if (fFd >= 0) ::close(fFd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fFd; }
  // Closes now and reports the result (a delayed write error shows up here).
  int Close() {
    const int r = ::close(fFd);
    fFd = -1;
    return r;
  }

 private:
  int fFd;
};

bool WriteAll(int AFd, const char* AData, size_t ASize) {
  while (ASize > 0) {
    const ssize_t n = ::write(AFd, AData, ASize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    AData += n;
    ASize -= static_cast<size_t>(n);
  }
  return true;
}

// The folder part of APath ("." for a bare name).
std::string FolderOf(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : APath.substr(0, slash);
}

}  // namespace

std::string FileOperationResult::ErrorText() const {
  return fOk ? std::string() : std::strerror(fErrno);
}

FileOperationResult CopyFileNoReplace(const std::string& ASource, const std::string& ADestination) {
  Fd in(::open(ASource.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) return Failed(errno);
  struct stat st {};
  if (::fstat(in.Get(), &st) != 0) return Failed(errno);
  if (!S_ISREG(st.st_mode)) return Failed(EINVAL);
  // Refuse early when the name is taken (a dangling link included): no copy is made for it.
  struct stat existing {};
  if (::lstat(ADestination.c_str(), &existing) == 0) return Failed(EEXIST);

  PartialFile out(FolderOf(ADestination));
  if (!out.IsOpen()) return Failed(out.Error());
  std::vector<char> buffer(1 << 20);
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(errno);
    }
    if (n == 0) break;
    if (!WriteAll(out.Descriptor(), buffer.data(), static_cast<size_t>(n))) return Failed(errno);
    copied += n;
  }
  if (copied != st.st_size) return Failed(EIO);  // the source changed under us
  ::fchmod(out.Descriptor(), st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out.Descriptor(), times);
  if (const int error = out.Publish(ADestination); error != 0) return Failed(error);
  return Ok();
}

FileOperationResult MoveFileNoReplace(const std::string& ASource, const std::string& ADestination) {
  if (::renameat2(AT_FDCWD, ASource.c_str(), AT_FDCWD, ADestination.c_str(), RENAME_NOREPLACE) == 0)
    return Ok();
  const int renameError = errno;
  if (renameError == EINVAL || renameError == ENOSYS) {
    // The file system cannot rename without replacing: a hard link fails on an existing name.
    if (::link(ASource.c_str(), ADestination.c_str()) == 0) {
      if (::unlink(ASource.c_str()) != 0) {
        const int code = errno;
        ::unlink(ADestination.c_str());  // the source is still there: undo the link
        return Failed(code);
      }
      return Ok();
    }
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP) return Failed(errno);
  } else if (renameError != EXDEV) {
    return Failed(renameError);
  }

  // Another file system: a copy that appears whole under its name, checked, then the source
  // goes.
  struct stat source {};
  if (::stat(ASource.c_str(), &source) != 0) return Failed(errno);
  FileOperationResult copy = CopyFileNoReplace(ASource, ADestination);
  if (!copy.fOk) return copy;
  struct stat copied {};
  if (::stat(ADestination.c_str(), &copied) != 0 || copied.st_size != source.st_size) {
    ::unlink(ADestination.c_str());
    return Failed(EIO);
  }
  if (::unlink(ASource.c_str()) != 0) {
    // The source cannot go (for example a read-only folder): keep one file, not two.
    const int code = errno;
    ::unlink(ADestination.c_str());
    return Failed(code);
  }
  return Ok();
}

}  // namespace tunesorter
