#pragma once
// Walking a folder tree for the files of a few kinds, and the "in use" test of a file.
//
// "In use" means: the file exists and either cannot be opened for reading, or some process
// holds an advisory lock (flock, fcntl or open-file-description lock) on it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tunesorter {

// The in-use test for one file (see the top of this file). False when the file does not exist.
// Thread-safe.
bool IsFileInUse(const std::string& APath);

class ReadOnlyFile;

// The number of threads a walk uses, the caller's included (at least 1). Work that reads many
// files in parallel uses as many threads: beyond that the machine's cores, not the threads,
// are the limit.
unsigned FileWorkerCount();

// The in-use test of many files at one moment: the system's advisory locks are read once, at
// construction, so that each test costs no more than the file's own facts. A lock taken after
// the construction is not seen. Thread-safe once constructed.
class InUseSnapshot {
 public:
  InUseSnapshot();
  ~InUseSnapshot();
  InUseSnapshot(const InUseSnapshot&) = delete;
  InUseSnapshot& operator=(const InUseSnapshot&) = delete;

  // Whether some process holds an advisory lock on the file AFile has open (a file that could
  // be opened for reading is in use only through a lock). Opens nothing.
  bool IsLocked(const ReadOnlyFile& AFile) const;

  struct Table;

 private:
  std::unique_ptr<Table> fTable;
};

// Sorts a file by its name: a bucket index, or a negative number to leave the file out.
// Called on several threads at once: it must be thread-safe.
using FileClassifier = std::function<int(std::string_view AName)>;

// A walk of the tree below a folder, done on worker threads from construction on, so that the
// caller can do other work meanwhile; Take joins in and hands over the result.
//
// The result is that of a plain depth-first walk: the entries of a folder sorted by name in
// natural order (platform/NaturalOrder.h), a subfolder walked completely at its place in that
// order (symbolic links to folders are not followed, so a link cannot make the walk loop).
// Each regular file (or symbolic link to one) whose bucket is valid and which is not in use is
// appended to its bucket as AFolder + "/" + ... + name. An unreadable folder is skipped.
//
// Used by one thread at a time. The destructor waits for the workers (Take need not be called).
class FileCollector {
 public:
  FileCollector(std::string AFolder, FileClassifier AClassify, size_t ABucketCount);
  ~FileCollector();
  FileCollector(const FileCollector&) = delete;
  FileCollector& operator=(const FileCollector&) = delete;

  // Waits until the walk is complete (the calling thread walks too) and appends the files to
  // ABuckets (resized to the bucket count when smaller). Call once. Rethrows an error that
  // stopped a worker (memory exhaustion).
  void Take(std::vector<std::vector<std::string>>& ABuckets);

  class Walk;

 private:
  std::unique_ptr<Walk> fWalk;
};

// The same walk, done at once: appends the files to ABuckets (see FileCollector).
void CollectFiles(const std::string& AFolder, const FileClassifier& AClassify,
                  std::vector<std::vector<std::string>>& ABuckets);

}  // namespace tunesorter
