// The real executable driven by real pointer events: presses, moves and releases injected
// through the XTest extension on the test's own X server. What the player did is read from
// outside: the window's place on the screen, the window's pixels, and the settings file
// written at exit.
//
// The X server hands the injected events to the player in the order they were made, so a move
// and the press after it need no pause between them; where the player must have done
// something before the next event means anything (the hold before a drag, the handling of the
// last event before the exit), the test waits until the player shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"
// Last: it brings Xlib, whose macros (None, Bool, Status) would clash with the headers above.
#include "support/XTestPointer.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The designed window (client 820 x 444) and places in it.
constexpr int kWindowWidth = 820;
constexpr int kPlayX = 410, kPlayY = 226;              // the centre of the play circle
constexpr int kLineLeft = 254 + 60, kLineWidth = 192;  // the time line
// The middle of the time-line caret while playing (the play state moves the time line 20
// pixels down).
constexpr int kCaretY = 334 + 20 + 3 + 12;
// A point on the top-left target area, clear of its path label.
constexpr int kCornerX = 60, kCornerY = 45;
// The middle of the play circle, where the play state shows (the pause bars while playing).
constexpr TRect kPlayState{360, 176, 100, 100};
// A strip just above the play circle, where its click glow shows while it is pressed.
constexpr TRect kAbovePlay{385, 112, 50, 14};

class MouseProgramTest : public ::testing::Test {
 protected:
  // Starts the player on a folder with one composition of ASeconds, playing from the start.
  void StartPlaying(int ASeconds) {
    ASSERT_TRUE(fPointer.Usable()) << "no XTest on the test's X server";
    const std::string music = fs::weakly_canonical(fHarness.Folder() + "../music").string();
    fs::create_directories(music);
    fSong = music + "/song.wav";
    testing::WriteSineWav(fSong, ASeconds);
    // No saved composition: the opening mounts the first one and saves its name, which tells
    // from outside that the composition is loaded.
    PlayerSettings settings;
    settings.MainPath = music;
    fHarness.WriteSettings(SettingsXml(settings));
    fProcess = &fHarness.Start();
    ASSERT_TRUE(fHarness.WaitUntilRunning());
    ASSERT_TRUE(WaitFor([this] {
      return (fWindow = fPointer.FindWindow("Tunesorter", kWindowWidth)) != 0;
    })) << "the main window did not show";
    ASSERT_TRUE(WaitFor([this] { return Setting(fHarness, "Composition") == fSong; }, 30000))
        << "the composition was not mounted";
    // The pointer rests outside the window until a test moves it.
    fPointer.MoveTo(5, 5);
    fPlayingLook = SettledLook(kPlayState);
  }
  std::pair<int, int> Place() {
    const auto place = fPointer.Place(fWindow);
    EXPECT_TRUE(place.has_value());
    return place.value_or(std::make_pair(-1, -1));
  }
  std::vector<unsigned long> Pixels(const TRect& ARect) {
    const auto [x, y] = Place();
    return fPointer.Pixels(x + ARect.X, y + ARect.Y, ARect.Width, ARect.Height);
  }
  // The pixels of ARect once they have held still for a second.
  std::vector<unsigned long> SettledLook(const TRect& ARect) {
    std::vector<unsigned long> look = Pixels(ARect);
    WaitFor([&] {
      std::this_thread::sleep_for(1s);
      std::vector<unsigned long> now = Pixels(ARect);
      const bool same = now == look;
      look = std::move(now);
      return same;
    });
    return look;
  }
  // Whether the play circle shows the play state it showed when the composition started.
  bool LooksPlaying() { return SettledLook(kPlayState) == fPlayingLook; }
  // Waits until the rectangle differs from ABefore.
  bool WaitForChange(const TRect& ARect, const std::vector<unsigned long>& ABefore) {
    return WaitFor([&] { return Pixels(ARect) != ABefore; }, 10000);
  }
  // The popup menu that opens for a right click at the screen point (AX, AY), or nothing.
  std::optional<TRect> RightClickMenu(int AX, int AY) {
    fPointer.MoveTo(AX, AY);
    fPointer.Button(true, 3);
    fPointer.Button(false, 3);
    std::optional<TRect> menu;
    WaitFor(
        [&] {
          const std::vector<TRect> open = fPointer.OpenMenus();
          if (open.size() == 1) menu = open.front();
          return menu.has_value();
        },
        10000);
    return menu;
  }
  // Escape closes the open menu.
  bool CloseMenu() {
    fPointer.Key(XK_Escape);
    return WaitFor([&] { return fPointer.OpenMenus().empty(); }, 10000);
  }
  // The pointer events are handled in the order they come: once the menu of a later right
  // click opens, every event before it has been handled.
  void WaitUntilEventsHandled() {
    const auto [left, top] = Place();
    ASSERT_TRUE(RightClickMenu(left + kPlayX, top + kPlayY).has_value())
        << "no menu for a right click on the play circle";
    ASSERT_TRUE(CloseMenu());
  }
  // A press and a release at once: the release is handled long before the 200 ms after which
  // a press counts as a hold.
  void Click(int AX, int AY) {
    fPointer.MoveTo(AX, AY);
    fPointer.Button(true);
    fPointer.Button(false);
  }
  void Exit() {
    fProcess->Terminate();
    ASSERT_EQ(fProcess->WaitForExit(30000), 0) << fProcess->Output();
  }

  ProgramHarness fHarness;
  Pointer fPointer;
  ProgramProcess* fProcess = nullptr;
  Window fWindow = 0;
  std::string fSong;
  std::vector<unsigned long> fPlayingLook;
};

TEST_F(MouseProgramTest, ClickOnThePlayCircleTogglesPlayAndPause) {
  StartPlaying(60);
  const auto [left, top] = Place();
  // The click action runs after the release. The pointer leaves the circle after each click,
  // so that neither its focus shadow nor its hint is in the pictures compared.
  Click(left + kPlayX, top + kPlayY);
  fPointer.MoveTo(5, 5);
  ASSERT_TRUE(WaitFor([this] { return !LooksPlaying(); })) << "the click did not pause";
  Click(left + kPlayX, top + kPlayY);
  fPointer.MoveTo(5, 5);
  EXPECT_TRUE(WaitFor([this] { return LooksPlaying(); })) << "the second click did not play again";
  Exit();
}

TEST_F(MouseProgramTest, PressHeldOnThePlayCircleAndMovedDragsTheWindow) {
  StartPlaying(60);
  const auto [left, top] = Place();
  fPointer.MoveTo(left + kPlayX, top + kPlayY);
  // The look with the pointer over the circle (its focus shadow shown), before the press.
  const std::vector<unsigned long> released = SettledLook(kAbovePlay);
  fPointer.Button(true);
  // The click glow shows that the press has been handled; the hold comes 200 ms later, and
  // from then on the window follows the pointer: small moves inside the circle until it does.
  ASSERT_TRUE(WaitForChange(kAbovePlay, released)) << "the press on the play circle did not show";
  int nudge = 0;
  ASSERT_TRUE(WaitFor([&] {
    fPointer.MoveTo(left + kPlayX + 1 + nudge++ % 2, top + kPlayY);
    return Place() != std::make_pair(left, top);
  })) << "the window did not follow the pointer after the hold";
  fPointer.Glide(left + kPlayX, top + kPlayY, left + kPlayX + 90, top + kPlayY - 60, 15, 60ms);
  const bool arrived = WaitFor([&] {
    const auto [x, y] = Place();
    return std::abs(x - left - 90) <= 3 && std::abs(y - top + 60) <= 3;
  });
  fPointer.Button(false);
  const auto [newLeft, newTop] = Place();
  EXPECT_TRUE(arrived);
  EXPECT_NEAR(newLeft - left, 90, 3);
  EXPECT_NEAR(newTop - top, -60, 3);
  Exit();
}

TEST_F(MouseProgramTest, DraggingTheTimeLineCaretChangesThePosition) {
  // 600 s: the caret moves a pixel in three seconds, so it is still under its first place.
  StartPlaying(600);
  const auto [left, top] = Place();
  const int caretX = left + kLineLeft + 2;
  const int target = left + kLineLeft + kLineWidth * 3 / 4;
  fPointer.MoveTo(caretX, top + kCaretY);
  fPointer.Button(true);
  fPointer.Glide(caretX, top + kCaretY, target, top + kCaretY, 20, 40ms);
  fPointer.Button(false);
  WaitUntilEventsHandled();
  Exit();
  const std::string saved = Setting(fHarness, "CurrentTime");
  ASSERT_FALSE(saved.empty());
  const double seconds = std::stod(saved) / 10000000.0;
  // The caret's middle ends 142 pixels into the 192 of the line (it was grabbed 2 pixels
  // right of its middle): 444 s, a pixel is 3 s; plus what played until the exit. Without the
  // drag it would be a few seconds.
  EXPECT_GE(seconds, 435.0) << saved;
  EXPECT_LT(seconds, 470.0) << saved;
  EXPECT_EQ(Setting(fHarness, "Composition"), fSong);
}

TEST_F(MouseProgramTest, RightClickOnACornerOpensTheSettingsMenu) {
  StartPlaying(60);
  const auto [left, top] = Place();
  ASSERT_TRUE(fPointer.OpenMenus().empty());
  // The play button's menu first: choose folder, choose color scheme, remote control.
  const std::optional<TRect> playMenu = RightClickMenu(left + kPlayX, top + kPlayY);
  ASSERT_TRUE(playMenu.has_value()) << "no menu for a right click on the play circle";
  ASSERT_TRUE(CloseMenu()) << "Escape did not close the menu";
  // A target area's: choose folder, go to this folder, remote control, set the path empty.
  const int x = left + kCornerX, y = top + kCornerY;
  const std::optional<TRect> cornerMenu = RightClickMenu(x, y);
  ASSERT_TRUE(cornerMenu.has_value()) << "no menu for a right click on the target area";
  // It opens at the pointer.
  EXPECT_NEAR(cornerMenu->X, x, 2);
  EXPECT_NEAR(cornerMenu->Y, y, 2);
  EXPECT_GT(cornerMenu->Height, playMenu->Height) << "the target area got the play button's menu";
  EXPECT_TRUE(CloseMenu()) << "Escape did not close the menu";
  // The right clicks neither paused nor sorted.
  fPointer.MoveTo(5, 5);
  EXPECT_TRUE(LooksPlaying());
  Exit();
  EXPECT_EQ(Setting(fHarness, "Composition"), fSong);
  EXPECT_TRUE(fs::exists(fSong));
}

}  // namespace
}  // namespace tunesorter::test
