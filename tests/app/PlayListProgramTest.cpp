// The play-list window of the real executable: the change-view command opens it with a row
// for every composition, a click on a row (a real pointer event) plays that composition, and
// the change-view command brings the main window back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"
// Last: it brings Xlib, whose macros would clash with the headers above.
#include "support/XTestPointer.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWindowWidth = 820;
constexpr int kCommandChangeView = 9;
// The composition list in the window, and its rows.
constexpr int kListX = 17, kListY = 224 + 20, kRowHeight = 80;
// A strip at the foot of a row, right of its texts: the row's picture only.
TRect RowStrip(int ARow) {
  return {kListX + 560, kListY + ARow * kRowHeight + 68, 160, 6};
}

TEST(PlayListProgramTest, ChangeViewShowsEveryCompositionAndARowClickPlaysIt) {
  ProgramHarness harness;
  Pointer pointer;
  ASSERT_TRUE(pointer.Usable()) << "no XTest on the test's X server";
  const std::string music = fs::weakly_canonical(harness.Folder() + "../music").string();
  fs::create_directories(music);
  std::vector<std::string> songs;
  for (int i = 0; i < 3; ++i) {
    songs.push_back(music + "/song " + std::to_string(i) + ".wav");
    testing::WriteSineWav(songs.back(), 60, 300.0 + 100.0 * i);
  }
  PlayerSettings settings;
  settings.MainPath = music;
  harness.WriteSettings(SettingsXml(settings));
  ProgramProcess& process = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning());
  ASSERT_TRUE(WaitFor([&] { return pointer.FindWindow("Tunesorter", kWindowWidth) != 0; }));
  ASSERT_TRUE(WaitFor([&] { return Setting(harness, "Composition") == songs[0]; }, 30000));
  pointer.MoveTo(2, 2);

  ASSERT_TRUE(harness.WriteCommand(kCommandChangeView));
  Window list = 0;
  ASSERT_TRUE(WaitFor([&] { return (list = pointer.FindWindow("Play list", kWindowWidth)) != 0; }))
      << "the play-list window did not show";
  const auto place = pointer.Place(list);
  ASSERT_TRUE(place.has_value());
  const auto [left, top] = *place;
  const auto strip = [&](int ARow) {
    const TRect r = RowStrip(ARow);
    return pointer.Pixels(left + r.X, top + r.Y, r.Width, r.Height);
  };
  // Rows 1 and 2 show the same ordinary picture (row 0 is the current one); below the last
  // row the list's background shows.
  ASSERT_TRUE(WaitFor([&] { return strip(1) == strip(2) && strip(2) != strip(3); }, 10000))
      << "the rows of the three compositions are not shown";

  // A click on the third row plays its composition.
  pointer.MoveTo(left + kListX + 300, top + kListY + 2 * kRowHeight + 40);
  std::this_thread::sleep_for(150ms);
  pointer.Button(true);
  std::this_thread::sleep_for(50ms);
  pointer.Button(false);
  EXPECT_TRUE(WaitFor([&] { return Setting(harness, "Composition") == songs[2]; }, 30000))
      << "the row click did not play its composition";

  // The change of view brings the main window back.
  ASSERT_TRUE(harness.WriteCommand(kCommandChangeView));
  EXPECT_TRUE(WaitFor([&] { return pointer.FindWindow("Play list", kWindowWidth) == 0; }))
      << "the play-list window stayed";
  EXPECT_TRUE(WaitFor([&] { return pointer.FindWindow("Tunesorter", kWindowWidth) != 0; }))
      << "the main window did not come back";
  process.Terminate();
  EXPECT_EQ(process.WaitForExit(30000), 0) << process.Output();
}

}  // namespace
}  // namespace tunesorter::test
