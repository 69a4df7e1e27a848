// Time from process start to the first painted main window of the real program.
//
// Starts build/bin/tunesorter (copied with its accessories into a temporary program folder,
// so that its settings file lands there) with TUNESORTER_REPORT_FIRST_PAINT=quit: the program
// reports its first paint on stderr and then ends the ordinary way. The time measured runs
// from just before the process is spawned to the report. Without a DISPLAY the offscreen
// platform is used. Another running instance of the player makes the start a hand-over
// without a window; the benchmark then reports an error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct TempFolder {
  fs::path Path;
  ~TempFolder() {
    std::error_code ignored;
    if (!Path.empty()) fs::remove_all(Path, ignored);
  }
};

fs::path ProgramFolderCopy() {
  static TempFolder temp;
  fs::path& folder = temp.Path;
  if (!folder.empty()) return folder;
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
  folder = fs::temp_directory_path() / ("tunesorter-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(bin / "tunesorter", folder / "tunesorter", fs::copy_options::overwrite_existing);
  if (fs::exists(bin / "Accessories"))
    fs::copy(bin / "Accessories", folder / "Accessories",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  for (const char* lib : {"libTunesorterKeyboardHook.so"})
    if (fs::exists(bin / lib))
      fs::copy_file(bin / lib, folder / lib, fs::copy_options::overwrite_existing);
  return folder;
}

// Runs the program once; returns the seconds to its first-paint report, or -1.
double RunOnce(std::string& AReport) {
  const fs::path program = ProgramFolderCopy() / "tunesorter";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.emplace_back("TUNESORTER_REPORT_FIRST_PAINT=quit");
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  double seconds = -1;
  std::string output;
  char buffer[512];
  pollfd pfd{pipeFds[0], POLLIN, 0};
  while (poll(&pfd, 1, 10000) > 0) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
    const auto at = output.find("first paint");
    if (at != std::string::npos && seconds < 0) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      AReport = output.substr(at, output.find('\n', at) - at);
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return seconds;
}

void BM_StartToFirstPaint(benchmark::State& AState) {
  std::string report;
  for (auto _ : AState) {
    const double seconds = RunOnce(report);
    if (seconds < 0) {
      AState.SkipWithError("the program showed no window (another instance running?)");
      break;
    }
    AState.SetIterationTime(seconds);
  }
  AState.SetLabel(report);
}

}  // namespace

BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
