// The time from a corner command in move mode to the next composition playing: the moment
// TargetClickDetected is called on a corner that has a folder, to the moment the player has
// the following composition loaded and playing (the composition's file name is the next one
// and both the application's and the composition's play state are psPlay).
//
// The moved file is a 10 MB mp3 (made once by tools/make-fixtures.sh --long), moved
// - within one file system (a rename), and
// - from a folder on /dev/shm to the disk (an exclusive copy, flush, size check and delete),
//   skipped when /dev/shm is on the same file system as the temporary folder.
// Tones are taken by a sink that returns at once ("silent") or that waits for their length
// as the real tones do ("timed tones"), to show what the audible feedback adds.
//
// The player runs on "fakesink sync=true" with the main window's layout on the offscreen
// platform; the settings file lies in the temporary folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/AppState.h"
#include "app/Settings.h"
#include "collection/MP3Tag.h"
#include "collection/PlayList.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/media/AudioOutput.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "playback/Voice.h"
#include "support/PlayerParts.h"

namespace fs = std::filesystem;
using namespace tunesorter;

namespace {

constexpr int kTenMegabyteSeconds = 655;  // 128 kbit/s

fs::path Root() {
  static const fs::path root = [] {
    fs::path dir = fs::temp_directory_path() / ("ts-bench-sorting-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return root;
}

const std::string& TenMegabyteFile() {
  static const std::string file = [] {
    const fs::path script = fs::path(TS_BENCH_SOURCE_DIR) / "tools" / "make-fixtures.sh";
    const fs::path out = Root() / "long.mp3";
    const std::string command = "bash '" + script.string() + "' --long " +
                                std::to_string(kTenMegabyteSeconds) + " '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + out.string());
    return out.string();
  }();
  return file;
}

fs::path ShmFolder() {
  struct stat shm {
  }, disk{};
  if (stat("/dev/shm", &shm) != 0 || stat(Root().c_str(), &disk) != 0) return {};
  if (shm.st_dev == disk.st_dev) return {};
  const fs::path folder = fs::path("/dev/shm") / ("ts-bench-sorting-" + std::to_string(getpid()));
  fs::create_directories(folder);
  return folder;
}

// The player around one window, as the program has it after start-up, in move mode.
class Player {
 public:
  Player() {
    SetSettingsFilePath((Root() / "Tunesorter.conf").string());
    fParts = std::make_unique<testing::PlayerParts>();
    AppState.sgVolume = 0.1f;
    AppState.btCopyMode = kCopyModeMove;
    AppState.bMarkModeOn = false;
    AppState.bAppVisible = true;
    SaveConfig();
  }

 private:
  std::unique_ptr<testing::PlayerParts> fParts;
};

void WaitFor(const std::function<bool()>& ACondition) {
  if (!MainThread::ServeUntil(ACondition, 30000, 1)) throw std::runtime_error("timed out");
}

void BM_CornerMoveToNextPlaying(benchmark::State& AState, bool AFromShm, bool ATimedTones) {
  const std::string& sample = TenMegabyteFile();
  const fs::path source = AFromShm ? ShmFolder() : Root() / "music";
  if (source.empty()) {
    AState.SkipWithError("/dev/shm is missing or on the same file system as the temporary folder");
    return;
  }
  const fs::path target = Root() / "corner";
  fs::create_directories(source);
  fs::create_directories(target);
  SetToneSink([ATimedTones](uint32_t, uint32_t ADurationMs) {
    if (ATimedTones) std::this_thread::sleep_for(std::chrono::milliseconds(ADurationMs));
  });
  Player player;
  AppState.sMainPath = source.string();
  SetsOfPaths = {};
  SetsOfPaths[0].sTopLeftPath = target.string();
  const std::string current = (source / "a.mp3").string();
  const std::string next = (source / "b.mp3").string();

  for (auto _ : AState) {
    TPlayList::Clear();
    fs::remove_all(target);
    fs::create_directories(target);
    fs::copy_file(sample, current, fs::copy_options::overwrite_existing);
    fs::copy_file(sample, next, fs::copy_options::overwrite_existing);
    TPlayList::Items().push_back(NewMP3Tag(current));
    TPlayList::Items().push_back(NewMP3Tag(next));
    AppState.sComposition = current;
    TMediaController::MountComposition(Composition, current, kStartPosition, AppState.sgVolume);
    TSetStateThread::SetState(psPlay, true);
    sync();

    const auto start = std::chrono::steady_clock::now();
    TargetClickDetected(TControlsCollection::TopLeftArea());
    WaitFor([&next] {
      return Composition->FileName() == next && GetPlayState() == psPlay &&
             Composition->PlayState() == psPlay;
    });
    AState.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    WaitFor([] { return TFunctions::MountPipelinesRunning() == 0; });
    if (!fs::exists(target / "a.mp3") || fs::exists(current))
      AState.SkipWithError("the file was not moved");
  }
  TSetStateThread::SetState(psStop, true);
  SetToneSink(nullptr);
  std::error_code ignored;
  if (AFromShm) fs::remove_all(source, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  MainThread::Attach();
  SetDefaultAudioSink("fakesink sync=true");
  struct TCase {
    const char* Name;
    bool FromShm;
    bool TimedTones;
  };
  for (const TCase c : {TCase{"CornerMove10MB/same_fs/silent", false, false},
                        TCase{"CornerMove10MB/shm_to_disk/silent", true, false},
                        TCase{"CornerMove10MB/same_fs/timed_tones", false, true},
                        TCase{"CornerMove10MB/shm_to_disk/timed_tones", true, true}}) {
    benchmark::RegisterBenchmark(c.Name, BM_CornerMoveToNextPlaying, c.FromShm, c.TimedTones)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Root(), ignored);
  return 0;
}
