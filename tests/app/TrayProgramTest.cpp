// The tray icon and the tray menu of the real executable in a real XEmbed tray (trayer) on
// the test's X server, driven by XTest pointer events: the icon shows in the tray, a left
// click rolls the main window down and a second brings it back, the tray menu's "Next" plays
// the next composition and its "Close" ends the player with exit code 0 and the settings
// saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"
// Last: it brings Xlib, whose macros (None, Bool, Status) would clash with the headers above.
#include "support/XTestPointer.h"

extern char** environ;

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWindowWidth = 820;
// Item heights of the threaded popup menu, and a point on an item's text.
constexpr int kItem = 35, kSeparator = 15, kTextX = 20;
// The least width of an icon in the tray (the empty panel is 2 pixels wide).
constexpr int kIconWidth = 16;

// A stand-alone tray at the bottom right of the test's X server, ended with the test.
class Tray {
 public:
  Tray() {
    const std::string display = "DISPLAY=" + ProgramHarness::Display();
    std::vector<std::string> env = {display};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {"trayer",  "--edge",   "bottom", "--align",       "right", "--widthtype",
                          "request", "--height", "28",     "--SetDockType", "false", nullptr};
    fStarted =
        posix_spawnp(&fPid, "trayer", nullptr, nullptr, const_cast<char**>(argv), envp.data()) == 0;
  }
  ~Tray() {
    if (!fStarted) return;
    kill(fPid, SIGTERM);
    int status = 0;
    waitpid(fPid, &status, 0);
  }
  bool Started() const { return fStarted; }

 private:
  pid_t fPid = 0;
  bool fStarted = false;
};

class TrayProgramTest : public ::testing::Test {
 protected:
  void Click(int AX, int AY, unsigned AButton = 1) {
    fPointer.MoveTo(AX, AY);
    std::this_thread::sleep_for(150ms);
    fPointer.Button(true, AButton);
    std::this_thread::sleep_for(50ms);
    fPointer.Button(false, AButton);
  }
  // A click on the middle of the tray's panel, which holds the player's icon alone.
  void ClickIcon(unsigned AButton) {
    const auto place = fPointer.Place(fPanel);
    const auto size = fPointer.Size(fPanel);
    ASSERT_TRUE(place && size);
    Click(place->first + size->first / 2, place->second + size->second / 2, AButton);
  }
  // The shown window of the menu level named ACaption, or 0 after a wait.
  Window WaitForMenu(const std::string& ACaption) {
    Window menu = 0;
    WaitFor([&] { return (menu = fPointer.FindWindow(ACaption)) != 0; }, 10000);
    return menu;
  }
  bool MainWindowShown() { return fPointer.FindWindow("Tunesorter", kWindowWidth) != 0; }

  ProgramHarness fHarness;
  Pointer fPointer;
  Window fPanel = 0;
};

TEST_F(TrayProgramTest, TheIconRollsDownAndBackAndTheMenuStepsAndCloses) {
  ASSERT_TRUE(fPointer.Usable()) << "no XTest on the test's X server";
  Tray tray;
  ASSERT_TRUE(tray.Started()) << "trayer is missing: scripts/install-deps.sh installs it";
  ASSERT_TRUE(WaitFor([&] { return (fPanel = fPointer.FindWindow("panel")) != 0; }, 10000))
      << "the tray did not show";

  const std::string music = fs::weakly_canonical(fHarness.Folder() + "../music").string();
  fs::create_directories(music);
  const std::string first = music + "/1 first.wav", second = music + "/2 second.wav";
  testing::WriteSineWav(first, 30);
  testing::WriteSineWav(second, 30);
  PlayerSettings settings;
  settings.MainPath = music;
  fHarness.WriteSettings(SettingsXml(settings));
  ProgramProcess& player = fHarness.Start();
  ASSERT_TRUE(fHarness.WaitUntilRunning());
  ASSERT_TRUE(WaitFor([&] { return MainWindowShown(); })) << "the main window did not show";
  ASSERT_TRUE(WaitFor([&] { return Setting(fHarness, "Composition") == first; }, 30000));

  // The icon is embedded in the tray: the tray's panel, as wide as its icons, grows by it.
  ASSERT_TRUE(WaitFor(
      [&] { return fPointer.Size(fPanel).value_or(std::make_pair(0, 0)).first >= kIconWidth; },
      10000))
      << "no icon in the tray";

  ClickIcon(1);
  EXPECT_TRUE(WaitFor([&] { return !MainWindowShown(); }, 10000)) << "not rolled down";
  // Apart by more than the double-click time: a double click is no second click.
  std::this_thread::sleep_for(700ms);
  ClickIcon(1);
  EXPECT_TRUE(WaitFor([&] { return MainWindowShown(); }, 10000)) << "not brought back";

  // Right click: the tray menu; "Control" opens its sub-menu, whose "Next" plays the next one.
  ClickIcon(3);
  const Window top = WaitForMenu("PopupMenuForm1");
  ASSERT_NE(top, 0u) << "no tray menu";
  auto topPlace = fPointer.Place(top);
  ASSERT_TRUE(topPlace);
  Click(topPlace->first + kTextX, topPlace->second + kItem / 2);
  const Window sub = WaitForMenu("PopupMenuForm2");
  ASSERT_NE(sub, 0u) << "no sub-menu";
  // "Play" or "Pause" (one of them is hidden), a separator, "Next", "Previous".
  EXPECT_EQ(fPointer.Size(sub)->second, 3 * kItem + kSeparator);
  const auto subPlace = fPointer.Place(sub);
  ASSERT_TRUE(subPlace);
  Click(subPlace->first + kTextX, subPlace->second + kItem + kSeparator + kItem / 2);
  EXPECT_EQ(WaitForNewComposition(fHarness, first), second);
  EXPECT_TRUE(WaitFor(
      [&] {
        return fPointer.FindWindow("PopupMenuForm1") == 0 &&
               fPointer.FindWindow("PopupMenuForm2") == 0;
      },
      10000))
      << "the menu did not close after its action";

  // "Close", under "Control", "Undo" and a separator, ends the player; the settings are saved
  // on the way out.
  fs::remove(fHarness.PathOf("Tunesorter.conf"));
  ClickIcon(3);
  ASSERT_NE(WaitForMenu("PopupMenuForm1"), 0u);
  topPlace = fPointer.Place(top);
  ASSERT_TRUE(topPlace);
  Click(topPlace->first + kTextX, topPlace->second + 2 * kItem + kSeparator + kItem / 2);
  EXPECT_EQ(player.WaitForExit(30000), 0) << player.Output();
  EXPECT_EQ(Setting(fHarness, "Composition"), second);
  EXPECT_EQ(Setting(fHarness, "MainPath"), music);
}

}  // namespace
}  // namespace tunesorter::test
