#include "platform/FileWalk.h"

#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/NaturalOrder.h"
#include "platform/ScopeExit.h"

namespace tunesorter {
namespace {

// The most threads a walk uses, the caller's included: beyond a few the kernel's directory and
// permission lookups are the limit, not the threads.
constexpr unsigned kMaxWalkThreads = 4;
// Subfolders are opened while their parent is open (a lookup of one name instead of the whole
// path), as long as no more than this many of them wait to be read; the others are opened by
// path when their turn comes.
constexpr size_t kMaxOpenPending = 64;

// The advisory locks of the whole system, read from /proc/locks: device and inode of each
// locked file. Read once per walk, so a walk costs no extra system call per file.
class LockTable {
 public:
  // False when the table cannot be read; the caller then probes each file.
  bool Load() {
    FILE* f = std::fopen("/proc/locks", "re");
    if (!f) return false;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      // "1: FLOCK  ADVISORY  WRITE 11815 fe:00:10953750 0 EOF" (waiters carry "->" too).
      for (char* p = line; *p; ++p) {
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        int used = 0;
        if (*p == ' ' && std::sscanf(p + 1, "%x:%x:%llu%n", &major, &minor, &inode, &used) == 3 &&
            used > 0 && (p[1 + used] == ' ' || p[1 + used] == '\n' || p[1 + used] == 0)) {
          fLocked.emplace(inode, makedev(major, minor));
          break;
        }
      }
    }
    std::fclose(f);
    return true;
  }

  bool Empty() const { return fLocked.empty(); }

  // Whether some lock names the inode number AInode (on any device).
  bool HasInode(uint64_t AInode) const { return !fLocked.empty() && fLocked.count(AInode) > 0; }

  bool Has(dev_t ADevice, uint64_t AInode) const {
    auto range = fLocked.equal_range(AInode);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == ADevice) return true;
    return false;
  }

 private:
  std::unordered_multimap<uint64_t, dev_t> fLocked;
};

// Whether another lock holder makes the open file AFd "in use" (used when /proc/locks is not
// available).
bool ProbeLocks(int AFd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  if (fcntl(AFd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
  if (flock(AFd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  flock(AFd, LOCK_UN);
  return false;
}

// The in-use test of the file AName in the folder ADirFd. AInode is the inode number of the
// file as the folder listing names it; AStat, when given, the facts of the file itself.
// With the lock table, no descriptor of the file is opened (closing one would drop this
// process's own fcntl locks on it) and a file costs one system call: the access test. Only a
// file whose inode number appears among the locks is looked at more closely.
bool InUseAt(int ADirFd, const char* AName, uint64_t AInode, const struct stat* AStat,
             const LockTable* ALocks) {
  if (ALocks) {
    if (faccessat(ADirFd, AName, R_OK, AT_EACCESS) != 0) return errno != ENOENT;
    if (!ALocks->HasInode(AStat ? AStat->st_ino : AInode)) return false;
    struct stat st {};
    if (!AStat) {
      if (fstatat(ADirFd, AName, &st, 0) != 0) return errno != ENOENT;
      AStat = &st;
    }
    return ALocks->Has(AStat->st_dev, AStat->st_ino);
  }
  const int fd = openat(ADirFd, AName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno != ENOENT;
  const bool locked = ProbeLocks(fd);
  close(fd);
  return locked;
}

unsigned WorkerCount() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWalkThreads);
}

}  // namespace

unsigned FileWorkerCount() {
  return WorkerCount();
}

struct InUseSnapshot::Table {
  LockTable Locks;
  bool Known = false;
};

InUseSnapshot::InUseSnapshot() : fTable(std::make_unique<Table>()) {
  fTable->Known = fTable->Locks.Load();
}

InUseSnapshot::~InUseSnapshot() = default;

bool InUseSnapshot::IsLocked(const ReadOnlyFile& AFile) const {
  const int fd = AFile.Descriptor();
  if (fd < 0) return false;
  if (!fTable->Known) return ProbeLocks(fd);
  if (fTable->Locks.Empty()) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  return fTable->Locks.HasInode(st.st_ino) && fTable->Locks.Has(st.st_dev, st.st_ino);
}

bool IsFileInUse(const std::string& APath) {
  struct stat st {};
  if (stat(APath.c_str(), &st) != 0) return false;
  LockTable locks;
  return InUseAt(AT_FDCWD, APath.c_str(), st.st_ino, &st, locks.Load() ? &locks : nullptr);
}

// The walk: every folder is a task, read by whichever thread takes it; a folder's result keeps
// its entries in name order and points to the results of its subfolders, so the result of a
// plain depth-first walk is put together at the end.
class FileCollector::Walk {
 public:
  Walk(std::string AFolder, FileClassifier AClassify, size_t ABucketCount)
      : fClassify(std::move(AClassify)), fBucketCount(ABucketCount) {
    fLocksKnown = fLocks.Load();
    Folder& root = fFolders.emplace_back();
    root.Path = std::move(AFolder);
    root.IsRoot = true;
    fPending.push_back(&root);
    const unsigned threads = WorkerCount();
    try {
      for (unsigned i = 1; i < threads; ++i) fHelpers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No more threads now: the ones there are (the caller's at least) do the walk.
    }
  }

  // A walk not taken is abandoned: the workers stop at the next folder.
  ~Walk() {
    {
      std::lock_guard lock(fMutex);
      fAbandoned = true;
    }
    JoinHelpers();
    for (Folder& folder : fFolders)
      if (folder.Fd >= 0) close(folder.Fd);
  }

  void Take(std::vector<std::vector<std::string>>& ABuckets) {
    Work();
    JoinHelpers();
    if (fError) std::rethrow_exception(fError);
    if (ABuckets.size() < fBucketCount) ABuckets.resize(fBucketCount);
    Flatten(fFolders.front(), ABuckets);
  }

 private:
  struct Folder;
  // A file (Bucket >= 0) or a subfolder.
  struct Entry {
    int Bucket = -1;
    Folder* Subfolder = nullptr;
    std::string Path;
  };
  struct Folder {
    std::string Path;
    bool IsRoot = false;  // the root may be a symbolic link to a folder
    int Fd = -1;          // the folder opened already, or -1
    std::vector<Entry> Entries;
  };

  void JoinHelpers() {
    for (std::thread& helper : fHelpers)
      if (helper.joinable()) helper.join();
    fHelpers.clear();
  }

  // Takes folders to read until none is left and none is being read.
  void Work() {
    std::unique_lock lock(fMutex);
    for (;;) {
      if (!fPending.empty() && !Stopped()) {
        Folder* folder = fPending.back();
        fPending.pop_back();
        ++fBusy;
        lock.unlock();
        try {
          Read(*folder);
        } catch (...) {
          lock.lock();
          if (!fError) fError = std::current_exception();
          lock.unlock();
        }
        lock.lock();
        --fBusy;
        if (fBusy == 0 && (fPending.empty() || Stopped())) fWake.notify_all();
        continue;
      }
      if (fBusy == 0) return;
      fWake.wait(lock);
    }
  }

  // Caller holds fMutex.
  bool Stopped() const { return fError || fAbandoned; }

  // AFd: the subfolder opened already, or -1.
  Folder* AddSubfolder(std::string APath, int AFd) {
    std::lock_guard lock(fMutex);
    Folder& folder = fFolders.emplace_back();
    folder.Path = std::move(APath);
    folder.Fd = AFd;
    if (AFd >= 0) ++fOpenPending;
    fPending.push_back(&folder);
    fWake.notify_one();
    return &folder;
  }

  std::string PathOf(const Folder& AFolder, const char* AName) const {
    const size_t length = std::char_traits<char>::length(AName);
    std::string path;
    path.reserve(AFolder.Path.size() + 1 + length);
    path += AFolder.Path;
    path += '/';
    path.append(AName, length);
    return path;
  }

  void Read(Folder& AFolder) {
    int fd = AFolder.Fd;
    if (fd >= 0) {
      AFolder.Fd = -1;
      --fOpenPending;
    } else {
      const int flags = kFolderFlags | (AFolder.IsRoot ? 0 : O_NOFOLLOW);
      fd = open(AFolder.Path.c_str(), flags);
    }
    if (fd < 0) return;
    ScopeExit closer([fd] { close(fd); });
    alignas(struct dirent64) char buffer[32768];
    for (;;) {
      const ssize_t size = getdents64(fd, buffer, sizeof buffer);
      if (size <= 0) break;
      size_t count = 0;
      for (ssize_t offset = 0; offset < size; ++count)
        offset += reinterpret_cast<const struct dirent64*>(buffer + offset)->d_reclen;
      AFolder.Entries.reserve(AFolder.Entries.size() + count);
      for (ssize_t offset = 0; offset < size;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
        offset += entry->d_reclen;
        ReadEntry(AFolder, fd, *entry);
      }
    }
    SortByName(AFolder);
  }

  // The entries of AFolder in natural name order (platform/NaturalOrder.h).
  static void SortByName(Folder& AFolder) {
    const size_t nameStart = AFolder.Path.size() + 1;
    const auto name = [nameStart](const Entry& AEntry) {
      const std::string& path = AEntry.Subfolder ? AEntry.Subfolder->Path : AEntry.Path;
      return std::string_view(path).substr(nameStart);
    };
    std::sort(AFolder.Entries.begin(), AFolder.Entries.end(),
              [&name](const Entry& ALeft, const Entry& ARight) {
                return NaturalLess(name(ALeft), name(ARight));
              });
  }

  void ReadEntry(Folder& AFolder, int ADirFd, const struct dirent64& AEntry) {
    const char* name = AEntry.d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) return;
    unsigned char type = AEntry.d_type;
    struct stat st {};
    bool haveStat = false;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      // Resolve what the entry is; a link to a folder is not walked.
      if (fstatat(ADirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
      if (S_ISLNK(st.st_mode)) {
        if (fstatat(ADirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return;
        type = DT_REG;
      } else {
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      haveStat = true;
    }
    if (type == DT_DIR) {
      // fOpenPending is read without the lock: a few folders more or less opened early only
      // change the cost, not the result.
      const int fd = fOpenPending.load(std::memory_order_relaxed) < kMaxOpenPending
                         ? openat(ADirFd, name, kFolderFlags | O_NOFOLLOW)
                         : -1;
      AFolder.Entries.push_back(Entry{-1, AddSubfolder(PathOf(AFolder, name), fd), {}});
      return;
    }
    if (type != DT_REG) return;
    const int bucket = fClassify(std::string_view(name));
    if (bucket < 0 || static_cast<size_t>(bucket) >= fBucketCount) return;
    if (InUseAt(ADirFd, name, AEntry.d_ino, haveStat ? &st : nullptr,
                fLocksKnown ? &fLocks : nullptr))
      return;
    AFolder.Entries.push_back(Entry{bucket, nullptr, PathOf(AFolder, name)});
  }

  static void Flatten(Folder& AFolder, std::vector<std::vector<std::string>>& ABuckets) {
    for (Entry& entry : AFolder.Entries) {
      if (entry.Subfolder)
        Flatten(*entry.Subfolder, ABuckets);
      else
        ABuckets[static_cast<size_t>(entry.Bucket)].push_back(std::move(entry.Path));
    }
  }

  static constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

  const FileClassifier fClassify;
  const size_t fBucketCount;
  LockTable fLocks;
  bool fLocksKnown = false;

  std::mutex fMutex;
  std::condition_variable fWake;
  // Guarded by fMutex: the folders met so far (their places never move), the folders not yet
  // read, the number being read, the first error of a worker, whether the walk was abandoned. A
  // folder's own fields belong to the thread reading it, and to the caller of Take once every
  // worker has ended.
  std::deque<Folder> fFolders;
  std::vector<Folder*> fPending;
  size_t fBusy = 0;
  std::exception_ptr fError;
  bool fAbandoned = false;
  std::vector<std::thread> fHelpers;
  // The folders waiting to be read that are open already.
  std::atomic<size_t> fOpenPending{0};
};

FileCollector::FileCollector(std::string AFolder, FileClassifier AClassify, size_t ABucketCount)
    : fWalk(std::make_unique<Walk>(std::move(AFolder), std::move(AClassify), ABucketCount)) {}

FileCollector::~FileCollector() = default;

void FileCollector::Take(std::vector<std::vector<std::string>>& ABuckets) {
  fWalk->Take(ABuckets);
}

void CollectFiles(const std::string& AFolder, const FileClassifier& AClassify,
                  std::vector<std::vector<std::string>>& ABuckets) {
  FileCollector(AFolder, AClassify, ABuckets.size()).Take(ABuckets);
}

}  // namespace tunesorter
