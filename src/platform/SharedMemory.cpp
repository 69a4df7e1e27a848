#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Utf16.h"

namespace tunesorter {
namespace {

std::string PosixName(const std::string& AName) {
  return !AName.empty() && AName.front() == '/' ? AName : "/" + AName;
}

constexpr int kClaimAttempts = 4;

// True when another open file description holds an exclusive lock on AFd's object.
bool LockedByOther(int AFd) {
  if (flock(AFd, LOCK_EX | LOCK_NB) == 0) {
    flock(AFd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// True when AName still refers to the object open as AFd: a holder that shuts down unlinks the
// name, and a lock taken on the unlinked object would mark nothing.
bool StillNamed(int AFd, const std::string& AName) {
  const int again = shm_open(AName.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (again < 0) return false;
  struct stat a {}, b{};
  const bool same = fstat(AFd, &a) == 0 && fstat(again, &b) == 0 && a.st_dev == b.st_dev &&
                    a.st_ino == b.st_ino;
  close(again);
  return same;
}

}  // namespace

SharedMemory::~SharedMemory() {
  Close();
}

bool SharedMemory::IsHeld(const std::string& AName) {
  const int fd = shm_open(PosixName(AName).c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool held = LockedByOther(fd);
  close(fd);
  return held;
}

bool SharedMemory::Claim(const std::string& AName) {
  if (fFd >= 0) return false;
  const std::string name = PosixName(AName);
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat info {};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      // Held by a live process, or not a region at all: leave it alone.
      close(fd);
      return false;
    }
    if (!StillNamed(fd, name)) {
      // Its last holder unlinked it meanwhile: a lock on it would mark nothing.
      close(fd);
      continue;
    }
    if (info.st_size != 0) {
      // Left by a killed holder, with its last message: a fresh region replaces it, so no writer
      // can have mapped this one before it is open for messages. The lock is ours, and only a
      // holder unlinks, so the name still means this object.
      shm_unlink(name.c_str());
      close(fd);
      continue;
    }
    fFd = fd;
    fHolder = true;
    fPosixName = name;
    return true;
  }
  return false;
}

bool SharedMemory::OpenForMessages() {
  return fHolder && ftruncate(fFd, static_cast<off_t>(kSize)) == 0;
}

bool SharedMemory::Create(const std::string& AName) {
  if (!Claim(AName)) return false;
  if (OpenForMessages()) return true;
  Close();
  return false;
}

bool SharedMemory::IsCurrent() const {
  return fFd >= 0 && StillNamed(fFd, fPosixName);
}

bool SharedMemory::Open(const std::string& AName) {
  if (fFd >= 0) return false;
  const std::string name = PosixName(AName);
  const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return false;
  fFd = fd;
  fHolder = false;
  fPosixName = name;
  return true;
}

bool SharedMemory::Map() {
  if (fFd < 0 || fView) return false;
  // Mapping beyond the end of a shorter object would fault on access.
  struct stat info {};
  if (fstat(fFd, &info) != 0 || info.st_size < static_cast<off_t>(kSize)) return false;
  void* view = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fFd, 0);
  if (view == MAP_FAILED) return false;
  fView = view;
  return true;
}

bool SharedMemory::Unmap() {
  if (!fView) return false;
  const bool ok = munmap(fView, kSize) == 0;
  fView = nullptr;
  return ok;
}

bool SharedMemory::Close() {
  if (fView) Unmap();
  if (fFd < 0) return true;
  if (fHolder) shm_unlink(fPosixName.c_str());
  const bool ok = close(fFd) == 0;
  fFd = -1;
  fHolder = false;
  return ok;
}

void SharedMemory::WriteText(const std::string& AText) {
  if (!fView) return;
  std::u16string units = Utf8ToWide(AText);
  if (units.size() > kMaxUnits) {
    size_t length = kMaxUnits;
    // Do not leave the first half of a surrogate pair at the end.
    if (units[length - 1] >= 0xD800 && units[length - 1] <= 0xDBFF) --length;
    units.resize(length);
  }
  auto* bytes = static_cast<unsigned char*>(fView);
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
  bytes[2 * units.size()] = 0;
  bytes[2 * units.size() + 1] = 0;
}

std::string SharedMemory::ReadText() const {
  if (!fView) return {};
  Bytes bytes;
  ReadBytes(bytes);
  return DecodeText(bytes);
}

void SharedMemory::ReadBytes(Bytes& AOut) const {
  if (fView)
    std::memcpy(AOut.data(), fView, kSize);
  else
    AOut.fill(0);
}

std::string SharedMemory::DecodeText(const Bytes& bytes) {
  std::u16string units;
  // A writer that left no terminator yields at most the whole region.
  for (size_t i = 0; i < kSize / 2; ++i) {
    const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return WideToUtf8(units);
}

}  // namespace tunesorter
