// The main window's window buttons and folder menu items in the real executable, driven by real
// pointer and key events through XTest on the test's own X server: the close circle ends the
// player the ordinary way, and "Choose folder" and "Go to this folder" open a folder that then
// plays. What the player did is read from outside: its exit, its windows, its pixels and the
// settings file.
#include <gtest/gtest.h>

#include <chrono>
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

constexpr int kWindowWidth = 820;
// The centre of the play circle.
constexpr int kPlayX = 410, kPlayY = 226;
// A point of the close circle both while playing and while not (the play state moves the
// window's circles 20 pixels up).
constexpr int kCloseX = 544, kCloseY = 141;
// A point on the top-left target area, clear of its path label.
constexpr int kCornerX = 60, kCornerY = 45;
// The current-time label below the play circle, while playing.
constexpr TRect kCurrentTime{254, 354 + 5, 44, 20};
// The visible items of the settings menu, top to bottom.
const std::vector<std::string> kPlayButtonItems = {
    "Undo last sort", "Choose folder", "Choose color scheme", "Remote control listner on / off"};
const std::vector<std::string> kTargetAreaItems = {
    "Undo last sort", "Choose folder", "Go to this folder", "Remote control listner on / off",
    "Set destinatination path is empty"};

class ControlsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fPointer.Usable()) << "no XTest on the test's X server";
    fMusic = fs::weakly_canonical(fHarness.Folder() + "../Music").string();
  }

  // A folder below the test's music folder holding one composition of ASeconds; its path.
  std::string Song(const std::string& AFolder, const std::string& AName, int ASeconds = 60) {
    const std::string path = fMusic + "/" + AFolder + "/" + AName;
    testing::WriteSineWav(path, ASeconds);
    return path;
  }

  // Starts the player with ASettings; waits for its window and, when given, for
  // AComposition to be mounted (its name saved).
  void Start(const PlayerSettings& ASettings, const std::string& AComposition = {}) {
    fHarness.WriteSettings(SettingsXml(ASettings));
    // The menus show the items listed above: the two items of the "Open with" entries stay
    // hidden, as the folder of the entries cannot be made (below the executable file).
    StartOptions options;
    options.Environment["XDG_DATA_HOME"] = fHarness.PathOf("tunesorter/data");
    fProcess = &fHarness.Start(options);
    ASSERT_TRUE(fHarness.WaitUntilRunning());
    ASSERT_TRUE(WaitFor([this] {
      return (fWindow = fPointer.FindWindow("Tunesorter", kWindowWidth)) != 0;
    })) << "the main window did not show";
    if (!AComposition.empty()) {
      ASSERT_TRUE(WaitFor([&] { return Setting(fHarness, "Composition") == AComposition; }, 30000))
          << "the composition was not mounted";
    }
    // The pointer rests outside the window until a test moves it.
    fPointer.MoveTo(5, 5);
  }

  std::pair<int, int> Place() {
    const auto place = fPointer.Place(fWindow);
    EXPECT_TRUE(place.has_value());
    return place.value_or(std::make_pair(-1, -1));
  }

  void Click(int AX, int AY, unsigned AButton = 1) { fPointer.Click(AX, AY, AButton); }

  // Opens the settings menu with a right click at the window point (AX, AY) and clicks its
  // item AItem; AItems are the items the menu shows, top to bottom.
  void PickFromMenu(int AX, int AY, const std::vector<std::string>& AItems,
                    const std::string& AItem) {
    const auto [left, top] = Place();
    Click(left + AX, top + AY, 3);
    std::optional<TRect> menu;
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::vector<TRect> open = fPointer.OpenMenus();
          if (open.size() == 1) menu = open.front();
          return menu.has_value();
        },
        10000))
        << "no menu opened";
    size_t index = 0;
    while (index < AItems.size() && AItems[index] != AItem) ++index;
    ASSERT_LT(index, AItems.size());
    // The items share the height inside the frame and padding of 5 pixels at each end.
    const double itemHeight = (menu->Height - 10) / static_cast<double>(AItems.size());
    Click(menu->X + 40, menu->Y + 5 + static_cast<int>(itemHeight * (index + 0.5)));
  }

  // Waits until the composition in the settings is AComposition and the current-time label
  // shows the time moving on.
  void ExpectPlaying(const std::string& AComposition) {
    ASSERT_TRUE(WaitFor([&] { return Setting(fHarness, "Composition") == AComposition; }, 30000))
        << "not mounted: " << AComposition << "; saved: " << Setting(fHarness, "Composition");
    const auto [left, top] = Place();
    const auto label = [&, left = left, top = top] {
      return fPointer.Pixels(left + kCurrentTime.X, top + kCurrentTime.Y, kCurrentTime.Width,
                             kCurrentTime.Height);
    };
    // The label is at 00:00 or 00:01 by now; within a few seconds of playing it shows another.
    const std::vector<unsigned long> shown = label();
    EXPECT_TRUE(WaitFor([&] { return label() != shown; }, 15000)) << "the time stands still";
  }

  void Exit() {
    fProcess->Terminate();
    ASSERT_EQ(fProcess->WaitForExit(30000), 0) << fProcess->Output();
  }

  ProgramHarness fHarness;
  Pointer fPointer;
  ProgramProcess* fProcess = nullptr;
  Window fWindow = 0;
  std::string fMusic;
};

TEST_F(ControlsProgramTest, CloseCircleEndsThePlayerAndSavesTheSettings) {
  const std::string song = Song("Album", "song.wav");
  PlayerSettings settings;
  settings.MainPath = fMusic + "/Album";
  settings.Volume = "0.25";
  Start(settings, song);
  // Only the shutdown writes the settings from now on.
  ASSERT_TRUE(fs::remove(fHarness.PathOf("Tunesorter.conf")));
  const auto [left, top] = Place();
  Click(left + kCloseX, top + kCloseY);
  ASSERT_EQ(fProcess->WaitForExit(30000), 0) << fProcess->Output();
  EXPECT_EQ(Setting(fHarness, "MainPath"), fMusic + "/Album");
  EXPECT_EQ(Setting(fHarness, "Composition"), song);
  EXPECT_EQ(Setting(fHarness, "Volume"), "0.25");
  EXPECT_TRUE(fHarness.Messages().empty());
  EXPECT_FALSE(fHarness.MailboxHeld());
}

TEST_F(ControlsProgramTest, ChooseFolderOnThePlayButtonPlaysTheChosenFolder) {
  // A fresh start: no main path, nothing plays.
  Start(PlayerSettings{});
  const std::string first = Song("Chosen One", "01 first.wav");
  Song("Chosen One", "02 second.wav");
  PickFromMenu(kPlayX, kPlayY, kPlayButtonItems, "Choose folder");
  // The folder chooser: the path typed into its name field, then Enter.
  Window chooser = 0;
  ASSERT_TRUE(WaitFor([&] { return (chooser = fPointer.FindWindow("Choose folder:")) != 0; }))
      << "no folder chooser";
  // The name field takes the keyboard once the dialog has the focus.
  ASSERT_TRUE(WaitFor([&] { return fPointer.HasFocus(chooser); })) << "the chooser has no focus";
  ASSERT_TRUE(fPointer.Type(fMusic + "/Chosen One"));
  fPointer.Key(XK_Return);
  // Enter first takes the completion the chooser may offer, then accepts.
  if (!WaitFor([&] { return fPointer.FindWindow("Choose folder:") == 0; }, 3000))
    fPointer.Key(XK_Return);
  ASSERT_TRUE(WaitFor([&] { return fPointer.FindWindow("Choose folder:") == 0; }))
      << "the folder chooser stayed open";
  ExpectPlaying(first);
  EXPECT_EQ(Setting(fHarness, "MainPath"), fMusic + "/Chosen One");
  Exit();
  EXPECT_EQ(Setting(fHarness, "Composition"), first);
  EXPECT_EQ(Setting(fHarness, "LastMainPath"), "");
}

TEST_F(ControlsProgramTest, GoToThisFolderPlaysTheAreasFolderAndRemembersTheOneLeft) {
  const std::string song = Song("Album", "song.wav");
  const std::string target = Song("Sorted", "kept.wav");
  PlayerSettings settings;
  settings.MainPath = fMusic + "/Album";
  settings.TopLeft = fMusic + "/Sorted";
  Start(settings, song);
  PickFromMenu(kCornerX, kCornerY, kTargetAreaItems, "Go to this folder");
  ExpectPlaying(target);
  EXPECT_EQ(Setting(fHarness, "MainPath"), fMusic + "/Sorted");
  // The folder left is the last main path (saved at once), which the back button offers.
  EXPECT_EQ(Setting(fHarness, "LastMainPath"), fMusic + "/Album");
  Exit();
  EXPECT_TRUE(fs::exists(song));
  EXPECT_TRUE(fs::exists(target));
}

}  // namespace
}  // namespace tunesorter::test
