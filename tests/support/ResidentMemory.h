#pragma once
// The resident memory of a process as /proc tells it (VmRSS), for the memory checks of the
// tests and the benchmarks.
//
// Header only.

#include <sys/types.h>

#include <fstream>
#include <string>

namespace tunesorter::testing {

// Resident memory of APid (0: this process) in KiB; -1 when it cannot be read.
inline long ResidentKiB(pid_t APid = 0) {
  std::ifstream status(APid == 0 ? std::string("/proc/self/status")
                                 : "/proc/" + std::to_string(APid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace tunesorter::testing
