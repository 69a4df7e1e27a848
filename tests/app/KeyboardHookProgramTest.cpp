// The real executable with its keyboard hook library: global keys pressed on the X server (real
// key events through XTest, with no window of the player focused) reach the player through the
// mailbox; without the library the player shows the fatal message, ends, and saves its settings.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/TwoCompositionsFixture.h"
// Xlib last: its macros clash with the headers above.
#include "support/XTestPointer.h"
// clang-format off
#include <X11/XF86keysym.h>
// clang-format on

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int64_t kSecond = 10000000;  // media time units

// The winding test's compositions are long enough that winding which never stops reaches the
// end within the test.
class KeyboardHookProgramTest : public TwoCompositionsProgramTest {
 protected:
  Pointer fKeys;
};

TEST_F(KeyboardHookProgramTest, MediaKeysStepToTheNextCompositionAndRaiseTheVolume) {
  ASSERT_TRUE(fKeys.Usable());
  ProgramProcess& player = StartPlaying();
  ASSERT_TRUE(fKeys.Chord({XF86XK_AudioNext})) << "the server's keymap has no XF86AudioNext";
  EXPECT_EQ(WaitForNewComposition(fHarness, fMusic + "/a.wav"), fMusic + "/b.wav")
      << player.Output();
  // Two presses in a row are two commands (the mailbox messages differ in their microseconds),
  // also with Caps Lock on.
  ASSERT_TRUE(fKeys.Chord({XK_Caps_Lock}));
  ASSERT_TRUE(fKeys.Chord({XF86XK_AudioRaiseVolume}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(fKeys.Chord({XF86XK_AudioRaiseVolume}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(fKeys.Chord({XK_Caps_Lock}));
  Stop(player);
  EXPECT_NEAR(std::stof(Setting(fHarness, "Volume")), 0.7f, 1e-4) << player.Output();
}

TEST_F(KeyboardHookProgramTest, AHeldWindingKeyWindsUntilItIsReleased) {
  ASSERT_TRUE(fKeys.Usable());
  ProgramProcess& player = StartPlaying();
  for (const KeySym key : {XK_Control_L, XK_Alt_L, XK_Shift_L, XK_Right})
    ASSERT_TRUE(fKeys.KeyEvent(key, true));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  for (const KeySym key : {XK_Right, XK_Shift_L, XK_Alt_L, XK_Control_L}) fKeys.KeyEvent(key, false);
  // Winding that went on would reach the end of the 300 s composition within 3 s.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  Stop(player);
  EXPECT_EQ(Setting(fHarness, "Composition"), fMusic + "/a.wav");
  const int64_t position = std::stoll(Setting(fHarness, "CurrentTime"));
  EXPECT_GT(position, 10 * kSecond) << "the held key wound forward";
  EXPECT_LT(position, 150 * kSecond) << "the release stopped the winding";
}

TEST(KeyboardHookProgram, WithoutTheLibraryThePlayerShowsTheFatalMessageEndsAndSavesItsSettings) {
  ProgramHarness harness;
  PlayerSettings settings;
  settings.Volume = "0.25";
  const std::string written = SettingsXml(settings);  // on one line: the player's own is indented
  harness.WriteSettings(written);
  ASSERT_TRUE(fs::remove(harness.PathOf("libTunesorterKeyboardHook.so")));
  ProgramProcess& player = harness.Start();
  EXPECT_EQ(player.WaitForExit(), 0) << player.Output();
  EXPECT_THAT(harness.Messages(), ElementsAre("Fatal error. Can`t load keydoard hook dll"));
  EXPECT_NE(harness.ReadSettings().value_or(written), written) << "the shutdown saves the settings";
  EXPECT_EQ(Setting(harness, "Volume"), "0.25");
  EXPECT_FALSE(harness.MailboxHeld());
}

}  // namespace
}  // namespace tunesorter::test
