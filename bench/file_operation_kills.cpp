// Soak of the kill test: a hundred copies and cross-file-system moves of a 50 MB file
// (tmpfs to the disk of the build folder) each ended by SIGKILL at a random moment; prints how
// many kills came while an operation ran and every fault found (none is expected).
//   bench_file_operation_kills [ROUNDS]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/FileOperationKills.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  const fs::path tmpfs = fs::path("/dev/shm") / ("tunesorter-kills-" + std::to_string(getpid()));
  const fs::path disk = fs::current_path() / ("tunesorter-kills-" + std::to_string(getpid()));
  fs::create_directories(tmpfs);
  fs::create_directories(disk);
  std::string data(50u << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const auto report = tunesorter::testing::RunFileOperationKills(
      TS_FILE_OPERATION_CHILD, rounds, data, tmpfs, disk, static_cast<unsigned>(getpid()));
  fs::remove_all(tmpfs);
  fs::remove_all(disk);
  std::printf("rounds %d, killed under way %d, finished before the kill %d, target whole %d, "
              "faults %zu\n",
              report.fRounds, report.fKilledUnderWay, report.fFinishedBefore, report.fTargetWhole,
              report.fFaults.size());
  for (const std::string& fault : report.fFaults) std::printf("  %s\n", fault.c_str());
  return report.fFaults.empty() ? 0 : 1;
}
