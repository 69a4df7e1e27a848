// The play-list window over a play list of 65,535 entries, side by side with the same window
// over 14 entries (the rows the window fills at creation anyway: the least any opening does).
//
//   OpenPainted       from the change-view command on the shown main window to the play-list
//                     window painted: the worker hand-over, the window's creation (a row for
//                     every entry, the first screen filled), its showing and its first paint,
//                     made as soon as the window is shown. Counter close_ms: the way back (the
//                     change-view command on the list window until the main window shows and
//                     the workers have ended).
//   OpenOnScreen      the same up to the paint once the platform has exposed the window.
//   ScrollOneScreen   the viewport moved down by one screen (the list's height; back up from
//                     the end), the rows around it filled and the window's pending repaint
//                     painted. Counters: the pixels painted per scroll and the slowest scroll.
//   MemoryOpen        heap in use and resident memory of this process with the window open
//                     against closed. The resident memory only on the first run in the process
//                     (the benchmark comes first): after a close the freed rows stay with the
//                     allocator and are taken again by the next opening.
//
// The entries are built in memory; nothing is read from the disk but the colour scheme
// (build/bin/Accessories/Faces beside this program's folder; TS_PROGRAM_DIR overrides it).
// Every paint is the window's own paint (its paint event), made at once: the pending update
// is delivered to the window; a window with nothing pending, or not exposed yet, is painted
// whole into a picture. Without a DISPLAY the offscreen platform is used.
// bench_playlist_window_player measures the memory of the whole program.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/Settings.h"
#include "collection/PlayList.h"
#include "interaction/EventProcedures.h"
#include "platform/MainThread.h"
#include "platform/QtDispatch.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/FormWidget.h"
#include "playback/Voice.h"
#include "support/PlayerParts.h"
#include "views/ColorScheme.h"
#include "views/CompositionList.h"
#include "views/PlayListForm.h"

namespace {

using namespace tunesorter;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kLongList = 65535;
constexpr int kShortList = 14;
constexpr int kWaitMs = 10000;

std::string FacesFolder() {
  if (const char* dir = std::getenv("TS_PROGRAM_DIR"))
    return std::string(dir) + "/Accessories/Faces";
  const auto exe = fs::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "bin" / "Accessories" / "Faces").string();
}

// Entries as a folder of albums gives them: long paths and every tag text filled.
std::vector<TMP3Tag> Entries(int ACount) {
  std::vector<TMP3Tag> entries;
  entries.reserve(static_cast<size_t>(ACount));
  for (int i = 0; i < ACount; ++i) {
    const std::string artist = "Artist " + std::to_string(i / 400);
    const std::string album = "Album " + std::to_string(i / 20);
    TMP3Tag entry = NewMP3Tag("/home/user/Music/" + artist + "/" + album + "/" +
                              std::to_string(i % 20 + 1) + " - Track title " +
                              std::to_string(i) + ".mp3");
    entry.Title = "Track title " + std::to_string(i);
    entry.Artist = artist;
    entry.Album = album;
    entry.Year = "1999";
    entries.push_back(std::move(entry));
  }
  return entries;
}

const std::vector<TMP3Tag>& EntriesOf(int ACount) {
  static const std::vector<TMP3Tag> longList = Entries(kLongList);
  static const std::vector<TMP3Tag> shortList = Entries(kShortList);
  return ACount == kLongList ? longList : shortList;
}

// Serves the Qt events and the main thread's calls until ADone() holds or kWaitMs pass.
template <class Done>
bool ServeUntil(Done ADone) {
  const auto end = Clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!ADone()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    MainThread::CheckSynchronize();
  }
  return true;
}

// Paints the window's pending repaint now through its own paint event and returns the pixels
// painted. A window with nothing pending, or not exposed on the screen yet, is painted whole
// through the same paint event into a picture of its size.
double PaintNow(ui::Form& AForm) {
  auto* widget = static_cast<ui::FormWidget*>(AForm.Host());
  const uint64_t before = AForm.PaintCount();
  QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
  if (AForm.PaintCount() == before) {
    static QImage picture;
    if (picture.size() != widget->size())
      picture = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
  }
  return AForm.PaintCount() == before ? 0 : AForm.LastPaintedPixels();
}

// The parts of the player around the main window, shown, with the play-list window connected.
class Player {
 public:
  Player() {
    fRoot = fs::temp_directory_path() / ("tunesorter-bench-list-" + std::to_string(getpid()));
    fs::create_directories(fRoot);
    SetSettingsFilePath((fRoot / "Tunesorter.conf").string());
    SetDefaultAudioSink("fakesink sync=true");
    SetToneSink([](uint32_t, uint32_t) {});
    TColorScheme::SetFacesFolder(FacesFolder());
    AppState.sColorScheme = "Steampunk";
    AppState.bAppVisible = true;
    fParts = std::make_unique<testing::PlayerParts>();
    ConnectPlayListWindow();
    fParts->Window().Show();
    ServeUntil([this] { return fParts->Window().PaintCount() > 0; });
  }
  ~Player() {
    if (frmPlayList) Close();
    fParts.reset();
    SetToneSink(nullptr);
    SetSettingsFilePath("");
    std::error_code ignored;
    fs::remove_all(fRoot, ignored);
  }

  // The play list becomes ACount entries (the main window shows, the list window is closed).
  static void SetEntries(int ACount) { TPlayList::Items() = EntriesOf(ACount); }

  // The change-view command on the main window, up to the play-list window's first paint:
  // painted as soon as it is shown, or, with AOnScreen, once the platform exposed it.
  // False when the window did not come, show or paint in time.
  static bool Open(bool AOnScreen = false) {
    ChangeView();
    if (!ServeUntil([] { return frmPlayList != nullptr && frmPlayList->IsVisible(); }))
      return false;
    if (AOnScreen && !ServeUntil([] { return Exposed(*frmPlayList); })) return false;
    return PaintNow(*frmPlayList) > 0;
  }

  static bool Exposed(ui::Form& AForm) {
    const QWindow* window = static_cast<ui::FormWidget*>(AForm.Host())->windowHandle();
    return window != nullptr && window->isExposed();
  }

  // The change-view command on the play-list window, up to the main window shown again.
  bool Close() {
    ChangeView();
    const bool back = ServeUntil(
        [this] { return frmPlayList == nullptr && fParts->Window().IsVisible(); });
    return fParts->FinishWorkers(kWaitMs) && back;
  }

 private:
  fs::path fRoot;
  std::unique_ptr<testing::PlayerParts> fParts;
};

Player* gPlayer = nullptr;

double Milliseconds(Clock::duration ADuration) {
  return std::chrono::duration<double, std::milli>(ADuration).count();
}

struct Memory {
  double ResidentMiB;
  double HeapMiB;
};

Memory MemoryNow() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  const struct mallinfo2 heap = mallinfo2();
  return {static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0,
          static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0};
}

void MemoryOpen(benchmark::State& AState) {
  const int entries = static_cast<int>(AState.range(0));
  static bool opened = false;
  for (auto _ : AState) {
    Player::SetEntries(entries);
    const Memory closed = MemoryNow();
    if (!Player::Open()) {
      AState.SkipWithError("the play-list window did not open and paint");
      return;
    }
    const Memory open = MemoryNow();
    if (!opened) {
      AState.counters["rss_closed_MiB"] = closed.ResidentMiB;
      AState.counters["rss_open_MiB"] = open.ResidentMiB;
      AState.counters["rss_more_MiB"] = open.ResidentMiB - closed.ResidentMiB;
      opened = true;
    }
    AState.counters["heap_more_MiB"] = open.HeapMiB - closed.HeapMiB;
    AState.counters["rows"] = frmPlayList->Compositions().RowCount();
    if (!gPlayer->Close()) AState.SkipWithError("the main window did not come back");
  }
}

void Open(benchmark::State& AState, bool AOnScreen) {
  const int entries = static_cast<int>(AState.range(0));
  Player::SetEntries(entries);
  double closing = 0;
  for (auto _ : AState) {
    const auto start = Clock::now();
    const bool opened = Player::Open(AOnScreen);
    AState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!opened || frmPlayList->Compositions().RowCount() != entries) {
      AState.SkipWithError("the play-list window did not open with every row and paint");
      return;
    }
    const auto closeStart = Clock::now();
    if (!gPlayer->Close()) {
      AState.SkipWithError("the main window did not come back");
      return;
    }
    closing += Milliseconds(Clock::now() - closeStart);
  }
  // The way back: the change-view command on the list window until the main window shows
  // and the workers have ended.
  AState.counters["close_ms"] = benchmark::Counter(closing, benchmark::Counter::kAvgIterations);
}

void OpenPainted(benchmark::State& AState) {
  Open(AState, false);
}

void OpenOnScreen(benchmark::State& AState) {
  Open(AState, true);
}

void ScrollOneScreen(benchmark::State& AState) {
  const int entries = static_cast<int>(AState.range(0));
  Player::SetEntries(entries);
  if (!Player::Open(true)) {
    AState.SkipWithError("the play-list window did not open and paint");
    return;
  }
  TCompositionList& list = frmPlayList->Compositions();
  const float screen = list.Height();
  float step = screen;
  double pixels = 0;
  double slowest = 0;
  for (auto _ : AState) {
    const float from = list.ViewportPosition().Y;
    const auto start = Clock::now();
    list.SetViewportPosition({0, from + step});
    const double painted = PaintNow(*frmPlayList);
    const double ms = Milliseconds(Clock::now() - start);
    AState.SetIterationTime(ms / 1000.0);
    slowest = std::max(slowest, ms);
    if (painted <= 0) {
      AState.SkipWithError("the scroll painted nothing");
      break;
    }
    pixels += painted;

    // At either end of the list the scrolling turns.
    if (std::abs(list.ViewportPosition().Y - from) < std::abs(step) - 0.5f) step = -step;
  }
  AState.counters["painted_px"] =
      benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
  AState.counters["slowest_ms"] = slowest;
  if (!gPlayer->Close()) AState.SkipWithError("the main window did not come back");
}

// First, so that the window was never open before in this process.
BENCHMARK(MemoryOpen)->Arg(kLongList)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPainted)->Arg(kShortList)->Arg(kLongList)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOnScreen)->Arg(kShortList)->Arg(kLongList)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollOneScreen)->Arg(kShortList)->Arg(kLongList)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallQtDispatch();
  benchmark::Initialize(&argc, argv);
  {
    Player player;
    gPlayer = &player;
    benchmark::RunSpecifiedBenchmarks();
    gPlayer = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
