// Resident memory of the real player with its play-list window open against closed, over a
// folder of 65,535 compositions.
//   bench_playlist_window_player [ENTRIES] [ROUNDS]
// The folder (made once in a temporary folder): a ten-minute WAV first, so that the player
// stays on it, and hard links to two copies of a one-second WAV for the rest (one inode
// takes at most 65,000 names), with a play list file that holds every entry and its tags, so
// that the opening reads no tag. The player (TS_PROGRAM_DIR, by default this build's bin/)
// runs on the harness's X server with a silent audio sink. Each round sends the change-view
// command (9), waits for the "Play list" window, lets the player settle, reads its resident
// memory, sends the command again and waits for the window to go. Prints the memory with the
// list closed before the first round, with it open in each round and after each return; ends
// with 1 when the open list costs 100 MB or more.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerSettings.h"
#include "collection/MP3Tag.h"
#include "collection/PlayListFile.h"
#include "support/ProgramHarness.h"
#include "support/ResidentMemory.h"
#include "support/SineWave.h"
// Last: it brings Xlib, whose macros would clash with the headers above.
#include "support/XTestPointer.h"

namespace {

namespace fs = std::filesystem;
using namespace tunesorter;
using namespace tunesorter::test;
using tunesorter::testing::ResidentKiB;

constexpr int kWindowWidth = 820;
constexpr int kCommandChangeView = 9;
constexpr int kLinksPerFile = 60000;

// The resident memory once it has stayed within 256 KiB for a second (at most 20 s).
long SettledKiB(pid_t APid) {
  long last = ResidentKiB(APid);
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long now = ResidentKiB(APid);
    if (std::labs(now - last) <= 256) return now;
    last = now;
  }
  return last;
}

std::string Name(const std::string& AFolder, int AIndex) {
  char name[32];
  std::snprintf(name, sizeof name, "/t%05d.wav", AIndex);
  return AFolder + name;
}

// The folder of AEntries compositions and its play list file.
void MakeFolder(const std::string& AFolder, int AEntries) {
  fs::create_directories(AFolder);
  testing::WriteSineWav(Name(AFolder, 0), 600);
  const std::string spare = AFolder + "/../spare";
  std::vector<TMP3Tag> entries;
  entries.reserve(static_cast<size_t>(AEntries));
  for (int i = 0; i < AEntries; ++i) {
    const std::string name = Name(AFolder, i);
    if (i > 0) {
      const std::string source = spare + std::to_string(i / kLinksPerFile) + ".wav";
      if (!fs::exists(source)) testing::WriteSineWav(source, 1, 300.0);
      fs::create_hard_link(source, name);
    }
    TMP3Tag entry = NewMP3Tag(name);
    entry.FileSize = static_cast<int32_t>(fs::file_size(name));
    entry.Title = "Track title " + std::to_string(i);
    entry.Artist = "Artist " + std::to_string(i / 400);
    entry.Album = "Album " + std::to_string(i / 20);
    entry.Year = "1999";
    entries.push_back(std::move(entry));
  }
  std::ofstream(AFolder + "/Tunesorter.mtf", std::ios::binary) << EncodePlayListFile(entries);
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 65535;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  setenv("TS_PROGRAM_DIR", TS_DEFAULT_PROGRAM_DIR, 0);

  ProgramHarness harness;
  const std::string music = fs::weakly_canonical(harness.Folder() + "../music").string();
  const auto made = std::chrono::steady_clock::now();
  MakeFolder(music, entries);
  std::printf("folder of %d compositions made in %.1f s\n", entries,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - made).count());
  PlayerSettings settings;
  settings.MainPath = music;
  harness.WriteSettings(SettingsXml(settings));
  StartOptions options;
  options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
  ProgramProcess& player = harness.Start(options);
  Pointer pointer;
  if (!harness.WaitUntilRunning(120000) || !pointer.Usable() ||
      !WaitFor([&] { return pointer.FindWindow("Tunesorter", kWindowWidth) != 0; }, 120000) ||
      !WaitFor([&] { return Setting(harness, "Composition") == Name(music, 0); }, 120000)) {
    std::fprintf(stderr, "the player did not start playing:\n%s\n", player.Output().c_str());
    return 2;
  }
  const long closed = SettledKiB(player.Pid());
  std::printf("list closed: rss %ld KiB\n", closed);
  long worst = 0;
  for (int round = 1; round <= rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    harness.WriteCommand(kCommandChangeView);
    if (!WaitFor([&] { return pointer.FindWindow("Play list", kWindowWidth) != 0; }, 60000)) {
      std::fprintf(stderr, "the play-list window did not show\n");
      return 2;
    }
    const double shownMs = std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - start).count();
    const long open = SettledKiB(player.Pid());
    harness.WriteCommand(kCommandChangeView);
    if (!WaitFor([&] { return pointer.FindWindow("Play list", kWindowWidth) == 0; }, 60000)) {
      std::fprintf(stderr, "the play-list window did not close\n");
      return 2;
    }
    const long back = SettledKiB(player.Pid());
    std::printf("round %d: window mapped %.0f ms after the command (polled every 50 ms); "
                "list open: rss %ld KiB (+%.1f MiB); closed again: rss %ld KiB (+%.1f MiB)\n",
                round, shownMs, open, (open - closed) / 1024.0, back, (back - closed) / 1024.0);
    std::fflush(stdout);
    worst = std::max(worst, open - closed);
  }
  player.Terminate();
  const auto code = player.WaitForExit(60000);
  std::printf("most the open list added: %.1f MiB; exit code %d\n", worst / 1024.0,
              code.value_or(-1));
  return worst < 100 * 1024 ? 0 : 1;
}
