// Media benchmarks, all on "fakesink sync=true":
// - the time of a load (MediaPlayer::SetFileName) and of a mount through the media controller
//   (TMediaController::MountComposition, which runs TComposition::Install on the main thread)
//   of a five-minute file of each format, after a first load of the process;
// - the processor time used while playing a 60 s mp3 through the composition, side by side
//   with gst-launch-1.0 playing the same file; and while the composition is paused.
// The files are made in a temporary folder by tools/make-fixtures.sh.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/MainThread.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaPlayer.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"

namespace fs = std::filesystem;
using namespace tunesorter;

namespace {

// Every player and composition here is built on this sink, and main also makes it the default
// audio sink; with sync=true the fakesink follows the clock, so playing a 60 s file takes about 60
// s of wall time.
const char* const kSink = "fakesink sync=true";

// Made once per process and named by the process id, so two runs at the same time use different
// folders; main removes it after the benchmarks.
fs::path Folder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("ts-bench-media-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return folder;
}

// Makes (once) a sine file of ASeconds in the format of AExtension.
std::string MakeFile(int ASeconds, const std::string& AExtension) {
  // Keyed by length and extension, e.g. "300.mp3", so WarmUp, Load and Mount share one file per
  // format instead of running the script again; a failing script throws before anything is stored
  // for the key.
  static std::map<std::string, std::string> made;
  const std::string key = std::to_string(ASeconds) + "." + AExtension;
  if (auto found = made.find(key); found != made.end()) return found->second;
  // TS_BENCH_SOURCE_DIR comes from the build; both paths are put in single quotes so the shell
  // reads each as one word.
  const fs::path script = fs::path(TS_BENCH_SOURCE_DIR) / "tools" / "make-fixtures.sh";
  const fs::path file = Folder() / ("sine-" + key);
  const std::string command = "bash '" + script.string() + "' --long " + std::to_string(ASeconds) +
                              " '" + file.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + file.string());
  made[key] = file.string();
  return file.string();
}

// Adds user and system time; e.g. user 1 s 200000 µs and system 0 s 300000 µs give 1 + 0 + 500000
// / 1e6 = 1.5 s.
double CpuSeconds(const rusage& AUsage) {
  return AUsage.ru_utime.tv_sec + AUsage.ru_stime.tv_sec +
         (AUsage.ru_utime.tv_usec + AUsage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

// Does one untimed load of the 300 s mp3 with a player that is dropped on return, so the process's
// first load falls outside the measured ones; the static flag lets only the first caller do it.
void WarmUp() {
  static bool done = false;
  if (done) return;
  done = true;
  auto player = MediaPlayer::Create({kSink});
  player->SetFileName(MakeFile(300, "mp3"));
}

void BM_Load(benchmark::State& AState, const std::string& AExtension) {
  const std::string file = MakeFile(300, AExtension);
  WarmUp();
  // One player is reused, so every timed SetFileName after the first replaces a file that is
  // already loaded.
  auto player = MediaPlayer::Create({kSink});
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    player->SetFileName(file);
    AState.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // Duration() is divided by 1e7 and reported as seconds.
  AState.counters["duration_s"] = player->Duration() / 1e7;
}

void BM_Mount(benchmark::State& AState, const std::string& AExtension) {
  const std::string file = MakeFile(300, AExtension);
  WarmUp();
  TComposition composition({kSink});
  // The composition is put into the stop state before the first mount.
  TMediaController::SetState(&composition, psStop);
  for (auto _ : AState) {
    const auto start = std::chrono::steady_clock::now();
    // A failed mount marks the run as failed, but its time is still recorded.
    if (!TMediaController::MountComposition(&composition, file, 200000, 1.0f))
      AState.SkipWithError("mount failed");
    AState.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// Both play benchmarks use this length, so the composition and gst-launch play files of the same
// length.
constexpr int kPlaySeconds = 60;

// Processor time of this process while the composition plays a 60 s mp3 to its end.
void BM_PlayCpuComposition(benchmark::State& AState) {
  const std::string file = MakeFile(kPlaySeconds, "mp3");
  WarmUp();
  for (auto _ : AState) {
    TComposition composition({kSink});
    TMediaController::SetState(&composition, psStop);
    // Each iteration mounts a new composition before the processor time is read, so the mount is
    // not counted.
    TMediaController::MountComposition(&composition, file, 200000, 1.0f);
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    TMediaController::SetState(&composition, psPlay);
    // The main thread is served until the play position reaches the duration, within a bound of 2
    // × 60 × 1000 = 120000, polled every 100.
    MainThread::ServeUntil([&] { return composition.CurrentTime() >= composition.Duration(); },
                           2 * kPlaySeconds * 1000, 100);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    AState.counters["cpu_s"] = cpu;
    AState.counters["wall_s"] = wall;
    // E.g. 0.9 s of processor time over 60 s of wall time gives 1.5.
    AState.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}

// The same file played by gst-launch-1.0's playbin on the same sink.
void BM_PlayCpuGstLaunch(benchmark::State& AState) {
  const std::string file = MakeFile(kPlaySeconds, "mp3");
  for (auto _ : AState) {
    const std::string uri = "uri=file://" + file;
    const auto start = std::chrono::steady_clock::now();
    // The child uses _exit if exec fails, so it never runs the parent's exit handlers or benchmark
    // code; its status is 127.
    const pid_t child = fork();
    if (child == 0) {
      execlp("gst-launch-1.0", "gst-launch-1.0", "-q", "playbin", uri.c_str(),
             "audio-sink=fakesink sync=true", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 fills usage with the child's own time, so this counts gst-launch alone, and the wall
    // time includes its start-up.
    wait4(child, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A signal or a nonzero exit marks the run as failed, but the counters are still set.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) AState.SkipWithError("gst-launch failed");
    AState.counters["cpu_s"] = CpuSeconds(usage);
    AState.counters["wall_s"] = wall;
    AState.counters["cpu_percent"] = 100.0 * CpuSeconds(usage) / wall;
  }
}

// Processor time of this process while the composition is paused (the tracker parked).
void BM_PausedCpuComposition(benchmark::State& AState) {
  const std::string file = MakeFile(300, "mp3");
  WarmUp();
  for (auto _ : AState) {
    TComposition composition({kSink});
    TMediaController::MountComposition(&composition, file, 200000, 1.0f);
    // Half a second of play comes before the pause so that the pipeline is running when it is
    // paused.
    TMediaController::SetState(&composition, psPlay);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    TMediaController::SetState(&composition, psPause);
    const double cpuBefore = ProcessCpuSeconds();
    // Nothing serves the main thread while it sleeps, so the time counted is spent on other
    // threads.
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    AState.counters["cpu_ms_per_10s"] = cpu * 1000;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The main thread is attached before any benchmark uses MainThread::ServeUntil or builds a
  // composition.
  MainThread::Attach();
  SetDefaultAudioSink(kSink);
  for (const char* extension : {"mp3", "flac", "wav", "wma"}) {
    // Each format gets 15 repetitions of one manually timed load, and only their aggregates are
    // reported.
    benchmark::RegisterBenchmark((std::string("Load5min/") + extension).c_str(), BM_Load,
                                 std::string(extension))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Mount5min/") + extension).c_str(), BM_Mount,
                                 std::string(extension))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("PlayCpu60s/composition", BM_PlayCpuComposition)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("PlayCpu60s/gst-launch", BM_PlayCpuGstLaunch)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("PausedCpu10s/composition", BM_PausedCpuComposition)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error code keeps a failed removal from throwing at the end of the run.
  fs::remove_all(Folder(), ignored);
  return 0;
}
