#pragma once
// Kills copies and moves at random moments and checks that nothing is lost: after every kill
// the source is whole or the target is whole under its name, and no name ever holds part of
// the file. Shared by the platform test (a few kills) and bench/file_operation_kills (a hundred).
//
// Each round starts `AChild copy|move SOURCE TARGET` (tests/tools/file_operation_child), sends
// SIGKILL after a random pause within the time a whole operation takes, and then looks at both
// folders. Header only; uses POSIX and the C++ library. Main thread of a test or a program.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tunesorter::testing {

struct FileOperationKillReport {
  int fRounds = 0;
  int fKilledUnderWay = 0;   // the kill came while the operation ran
  int fFinishedBefore = 0;   // the operation had ended before the kill
  int fTargetWhole = 0;      // rounds that ended with the whole file under the target name
  std::vector<std::string> fFaults;  // what was found wrong, one line per fault
};

inline std::string ReadWholeFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteWholeFile(const std::filesystem::path& APath, const std::string& AData) {
  std::ofstream(APath, std::ios::binary | std::ios::trunc) << AData;
}

// ASourceFolder should be on another file system than ATargetFolder (tmpfs to disk) so that a
// move copies. AData is the file's content.
inline FileOperationKillReport RunFileOperationKills(const std::string& AChild, int ARounds,
                                                     const std::string& AData,
                                                     const std::filesystem::path& ASourceFolder,
                                                     const std::filesystem::path& ATargetFolder,
                                                     unsigned ASeed) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  FileOperationKillReport report;
  std::mt19937 random(ASeed);
  const fs::path source = ASourceFolder / "Alpha.mp3";
  const fs::path target = ATargetFolder / "Alpha.mp3";
  // The time one whole operation takes, measured on the first rounds (which are not killed
  // early); kills fall anywhere from the start to a little past it.
  long wholeMs = 0;
  for (int round = 0; round < ARounds; ++round) {
    const bool move = round % 2 == 1;
    if (!fs::exists(source)) WriteWholeFile(source, AData);
    std::error_code ignored;
    fs::remove(target, ignored);

    const std::string op = move ? "move" : "copy";
    std::vector<std::string> args = {AChild, op, source.string(), target.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto started = Clock::now();
    if (posix_spawn(&pid, AChild.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      report.fFaults.push_back("cannot start " + AChild);
      return report;
    }
    int status = 0;
    if (wholeMs == 0) {
      waitpid(pid, &status, 0);  // the first round measures
      wholeMs = std::max<long>(
          1, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
    } else {
      std::uniform_int_distribution<long> pause(0, wholeMs + wholeMs / 4);
      std::this_thread::sleep_until(started + std::chrono::milliseconds(pause(random)));
      const bool ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
      if (WIFSIGNALED(status)) {
        ++report.fKilledUnderWay;
      } else {
        ++report.fFinishedBefore;
        // It took less than the pause (the first round may have been slow): aim lower.
        wholeMs = std::max<long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        Clock::now() - started).count() * 3 / 4);
      }
    }
    ++report.fRounds;

    const std::string where = "round " + std::to_string(round) + " (" + op + "): ";
    const bool sourceThere = fs::exists(source);
    const bool targetThere = fs::exists(target);
    const bool sourceWhole = sourceThere && ReadWholeFile(source) == AData;
    const bool targetWhole = targetThere && ReadWholeFile(target) == AData;
    if (sourceThere && !sourceWhole) report.fFaults.push_back(where + "the source is damaged");
    if (targetThere && !targetWhole) report.fFaults.push_back(where + "a partial file under the target name");
    if (!sourceWhole && !targetWhole) report.fFaults.push_back(where + "neither file is whole");
    if (!move && !sourceThere) report.fFaults.push_back(where + "a copy lost its source");
    if (targetWhole) ++report.fTargetWhole;
    for (const auto& entry : fs::directory_iterator(ATargetFolder)) {
      const std::string name = entry.path().filename().string();
      if (name != "Alpha.mp3" && name.rfind(".Tunesorter-", 0) != 0)
        report.fFaults.push_back(where + "a stray file " + name);
    }
  }
  return report;
}

}  // namespace tunesorter::testing
