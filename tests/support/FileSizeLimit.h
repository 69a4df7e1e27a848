#pragma once
// Lowers the largest file size this process may write, for a scope: writes past the limit
// fail with EFBIG instead of ending the process with SIGXFSZ (the signal is ignored for the
// scope). Tests of what happens when a disk refuses a write use it.
//
// Process-wide: use it from the test's main thread while no other thread writes files.

#include <sys/resource.h>

#include <csignal>

namespace tunesorter::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t ABytes) {
    getrlimit(RLIMIT_FSIZE, &fOld);
    fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = fOld;
    limit.rlim_cur = ABytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fOld);
    std::signal(SIGXFSZ, fOldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit fOld{};
  void (*fOldHandler)(int) = nullptr;
};

}  // namespace tunesorter::testing
