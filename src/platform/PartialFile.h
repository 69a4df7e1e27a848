#pragma once
// A file being written that appears under its final name only when it is whole.
//
// The bytes go into a hidden temporary file in the target folder, named
// ".Tunesorter-XXXXXX.part" (no sort ever picks such a name: it has no audio extension).
// Publish flushes it and gives it its final name without replacing anything; a PartialFile that
// is not published removes its temporary file. The writer holds an exclusive flock on the
// temporary for its whole life, so a temporary whose lock is free was left by a killed process:
// RemoveLeftoverPartialFiles deletes those, and a PartialFile does so in its folder before it
// creates its own temporary. Safe to use from any thread; one object belongs to one thread.

#include <string>

namespace tunesorter {

class PartialFile {
 public:
  // The name pattern of the temporaries: prefix, six random characters, suffix.
  static constexpr const char* kPrefix = ".Tunesorter-";
  static constexpr const char* kSuffix = ".part";

  // Removes the leftovers in AFolder, then creates the temporary there. Check IsOpen.
  explicit PartialFile(const std::string& AFolder);
  // Removes the temporary unless it was published.
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool IsOpen() const { return fFd >= 0; }
  // The system's error number of a failed creation.
  int Error() const { return fError; }
  int Descriptor() const { return fFd; }
  const std::string& TemporaryPath() const { return fTemporary; }

  // Flushes the bytes to disk, closes the file and links or renames it to ADestination without
  // replacing (EEXIST when that name is taken), then flushes the folder. 0 on success,
  // otherwise the system's error number (the temporary is then removed by the destructor).
  int Publish(const std::string& ADestination);

 private:
  std::string fFolder;
  std::string fTemporary;
  int fFd = -1;
  int fError = 0;
  bool fPublished = false;
};

// True for a name of the temporaries' pattern.
bool IsPartialFileName(const std::string& AName);

// Deletes every temporary of the pattern in AFolder whose writer has gone (its lock is free).
// Returns how many were deleted.
int RemoveLeftoverPartialFiles(const std::string& AFolder);

}  // namespace tunesorter
