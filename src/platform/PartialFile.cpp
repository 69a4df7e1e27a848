#include "platform/PartialFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tunesorter {
namespace {

// Serialises the sweep of a folder with the creation and locking of a new temporary, so the
// sweep of one thread never takes another thread's temporary in the moment before its lock.
std::mutex& CreationLock() {
  static std::mutex lock;
  return lock;
}

bool EndsWith(const std::string& AText, const std::string& AEnd) {
  return AText.size() >= AEnd.size() &&
         AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
}

int RemoveLeftoversLocked(const std::string& AFolder) {
  DIR* dir = ::opendir(AFolder.c_str());
  if (!dir) return 0;
  const int dirFd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsPartialFileName(name)) continue;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // A live writer holds the lock: its temporary stays.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlinkat(dirFd, name.c_str(), 0) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

void SyncFolder(const std::string& AFolder) {
  const int fd = ::open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsPartialFileName(const std::string& AName) {
  const std::string prefix = PartialFile::kPrefix;
  return AName.size() > prefix.size() + std::strlen(PartialFile::kSuffix) &&
         AName.compare(0, prefix.size(), prefix) == 0 && EndsWith(AName, PartialFile::kSuffix);
}

int RemoveLeftoverPartialFiles(const std::string& AFolder) {
  std::lock_guard<std::mutex> guard(CreationLock());
  return RemoveLeftoversLocked(AFolder);
}

PartialFile::PartialFile(const std::string& AFolder) : fFolder(AFolder) {
  std::lock_guard<std::mutex> guard(CreationLock());
  RemoveLeftoversLocked(AFolder);
  const std::string suffix = kSuffix;
  std::string path = AFolder + "/" + kPrefix + "XXXXXX" + suffix;
  const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    fError = errno;
    return;
  }
  // Locked before the creation lock is released: from now on no sweep takes it.
  ::flock(fd, LOCK_EX);
  fFd = fd;
  fTemporary = path;
}

PartialFile::~PartialFile() {
  if (fFd >= 0) {
    if (!fPublished) ::unlink(fTemporary.c_str());
    ::close(fFd);
  }
}

int PartialFile::Publish(const std::string& ADestination) {
  if (fFd < 0) return EBADF;
  if (::fsync(fFd) != 0) return errno;
  if (::renameat2(AT_FDCWD, fTemporary.c_str(), AT_FDCWD, ADestination.c_str(),
                  RENAME_NOREPLACE) != 0) {
    const int renameError = errno;
    if (renameError != EINVAL && renameError != ENOSYS) return renameError;
    // No renaming without replacing here: a hard link fails on an existing name as well.
    if (::link(fTemporary.c_str(), ADestination.c_str()) != 0) return errno;
    ::unlink(fTemporary.c_str());
  }
  fPublished = true;
  // The name is durable once the folder is flushed; the bytes already are, so a folder that
  // cannot be flushed does not undo the publication.
  SyncFolder(fFolder);
  return 0;
}

}  // namespace tunesorter
