/*
 * Unpacks a zip archive in two passes. The first pass checks every entry's name, link flag and
 * stated size, and the free room, before anything is written. The second pass writes each entry
 * through WriteEntry, which descends one folder at a time with openat and O_NOFOLLOW. It then
 * recreates the file and copies at most the stated size. Each failure throws ZipError through
 * Fail, which appends the current errno; that is why errno is reset wherever the failure is not a
 * system call's.
 */
#include "platform/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace tunesorter {

namespace {

// Owns one descriptor, -1 meaning none, and closes it on destruction unless Close already ran.
class Fd {
 public:
  explicit Fd(int AFd) : fFd(AFd) {}
  ~Fd() {
    if (fFd >= 0) close(fFd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fFd; }
  // Closes now; false when closing reported an error (a write that failed).
  bool Close() {
    const int fd = fFd;
    fFd = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fFd;
};

struct ArchiveCloser {
  void operator()(zip_t* AArchive) const { zip_discard(AArchive); }
};
struct EntryCloser {
  void operator()(zip_file_t* AFile) const { zip_fclose(AFile); }
};

// Splits at any character of ASeparators and drops empty and "." parts, e.g. "a//./b/" gives {"a",
// "b"} and "" gives {}.
std::vector<std::string> SplitPath(const std::string& AName, const char* ASeparators) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= AName.size()) {
    const auto end = AName.find_first_of(ASeparators, start);
    const std::string part =
        AName.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

[[noreturn]] void Fail(const std::string& AWhat, const std::string& AName) {
  throw ZipError(AWhat + ": " + AName + (errno ? std::string(" (") + std::strerror(errno) + ")" : ""));
}

// Opens (creating when missing) the folder APart inside ADir, never through a link.
int OpenSubfolder(int ADir, const std::string& APart, const std::string& AName) {
  // EEXIST is accepted so existing folders are reused; the openat below refuses a link or a file
  // of that name.
  if (mkdirat(ADir, APart.c_str(), 0755) != 0 && errno != EEXIST) Fail("cannot create folder", AName);
  const int fd = openat(ADir, APart.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail("not a folder", AName);
  return fd;
}

bool IsLinkEntry(zip_t* AArchive, zip_uint64_t AIndex) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(AArchive, AIndex, 0, &system, &attributes) != 0)
    return false;
  // Unix attributes keep st_mode in the high 16 bits; unreadable or non-Unix attributes count as
  // no link.
  return system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

mode_t FileMode(zip_t* AArchive, zip_uint64_t AIndex) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  const bool unix = zip_file_get_external_attributes(AArchive, AIndex, 0, &system, &attributes) == 0 &&
                    system == ZIP_OPSYS_UNIX;
  // Any execute bit gives 0755, e.g. a mode 0100700 has 0100 set.
  const bool executable = unix && ((attributes >> 16) & 0111) != 0;
  return executable ? 0755 : 0644;
}

// The unpacked size the archive states for entry AIndex.
zip_uint64_t StatedSize(zip_t* AArchive, zip_uint64_t AIndex, const std::string& AName) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  errno = 0;
  if (zip_stat_index(AArchive, AIndex, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    Fail("unknown size", AName);
  return stat.size;
}

void WriteEntry(zip_t* AArchive, zip_uint64_t AIndex, const std::string& AName, int ARoot) {
  const bool folder = AName.back() == '/' || AName.back() == '\\';
  const std::vector<std::string> parts = SplitPath(AName, "/");
  if (parts.empty()) return;
  // Holds every folder descriptor opened on the way down until the entry is done, closing them on
  // return or throw.
  std::vector<std::unique_ptr<Fd>> dirs;
  int dir = ARoot;
  // "a/b/c.txt" opens a and b; "a/b/" opens both and writes nothing more.
  const std::size_t folders = folder ? parts.size() : parts.size() - 1;
  for (std::size_t i = 0; i < folders; ++i) {
    dirs.push_back(std::make_unique<Fd>(OpenSubfolder(dir, parts[i], AName)));
    dir = dirs.back()->Get();
  }
  if (folder) return;

  const std::string& leaf = parts.back();
  // Removing the old name first lets the O_EXCL and O_NOFOLLOW create below refuse a link put
  // there; unlinkat with 0 fails on a folder.
  if (unlinkat(dir, leaf.c_str(), 0) != 0 && errno != ENOENT) Fail("cannot replace", AName);
  Fd out(openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                FileMode(AArchive, AIndex)));
  if (out.Get() < 0) Fail("cannot create", AName);
  std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(AArchive, AIndex, 0));
  errno = 0;
  if (!in) Fail("cannot read", AName);
  const zip_uint64_t stated = StatedSize(AArchive, AIndex, AName);
  zip_uint64_t total = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    const zip_int64_t read = zip_fread(in.get(), buffer.data(), buffer.size());
    errno = 0;
    if (read < 0) Fail("cannot read", AName);
    if (read == 0) break;
    total += static_cast<zip_uint64_t>(read);
    errno = 0;
    // Checked before the chunk is written, so no byte past the stated size reaches the file.
    if (total > stated) Fail("entry larger than stated", AName);
    // Repeats until a partial write has been completed.
    for (zip_int64_t done = 0; done < read;) {
      const ssize_t written = write(out.Get(), buffer.data() + done, static_cast<size_t>(read - done));
      if (written <= 0) Fail("cannot write", AName);
      done += written;
    }
  }
  // A close error is reported, since a failed write can show only there.
  if (!out.Close()) Fail("cannot write", AName);
}

}  // namespace

bool IsSafeZipEntryName(const std::string& AName) {
  if (AName.empty() || AName.find('\0') != std::string::npos) return false;
  if (AName.front() == '/' || AName.front() == '\\') return false;
  // A second character ":" refuses any such name, e.g. "C:x".
  if (AName.size() >= 2 && AName[1] == ':') return false;  // a drive letter
  for (const std::string& part : SplitPath(AName, "/\\"))
    if (part == "..") return false;
  // A name of separators and "." only, such as "./", has nothing to write and is refused.
  return !SplitPath(AName, "/").empty();
}

void ExtractZip(const std::string& AArchive, const std::string& AFolder, uint64_t AMaxBytes) {
  int error = 0;
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(AArchive.c_str(), ZIP_RDONLY, &error));
  errno = 0;
  if (!archive) Fail("cannot open archive", AArchive);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) Fail("cannot read archive", AArchive);

  std::vector<std::string> names;
  uint64_t unpacked = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
    errno = 0;
    if (name == nullptr) Fail("cannot read archive", AArchive);
    if (!IsSafeZipEntryName(name)) Fail("entry leaves the folder", name);
    if (IsLinkEntry(archive.get(), i)) Fail("entry is a link", name);
    const zip_uint64_t size = StatedSize(archive.get(), i, name);
    errno = 0;
    // Comparing against the remaining allowance cannot overflow, since unpacked never exceeds
    // AMaxBytes; with 10 bytes left, an 11-byte entry is refused.
    if (size > AMaxBytes - unpacked) Fail("archive unpacks to too much", AArchive);
    unpacked += size;
    names.emplace_back(name);
  }

  // AFolder itself is opened normally; only the parts below it are refused as links.
  Fd root(open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) Fail("cannot open folder", AFolder);
  struct statvfs room;
  // When fstatvfs fails the room check is skipped; f_bavail counts blocks free to unprivileged
  // users.
  if (fstatvfs(root.Get(), &room) == 0 &&
      static_cast<uint64_t>(room.f_bavail) * room.f_frsize < unpacked) {
    errno = 0;
    Fail("not enough room for the archive", AFolder);
  }
  // Names were collected in entry order, so i is still each entry's archive index.
  for (zip_uint64_t i = 0; i < names.size(); ++i) WriteEntry(archive.get(), i, names[i], root.Get());
}

}  // namespace tunesorter
