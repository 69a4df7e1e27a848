// The real executable taking the mailbox commands of the volume and of the roll-down: volume
// up, down and mute act, the volume written at exit is the volume of the next start, the
// roll-down minimises the window and the next one brings it back, a roll-down asked for at
// start-up happens at the first paint, and the uninstall command ends the player. The volume
// is read from the settings file (mute saves it at once, the exit writes the player's own
// volume) and from the volume caret of the main window; the window from the X server, where a
// small window manager of the test carries out the minimising as a desktop would.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
// clang-format off
#include <poll.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include "support/XTestPointer.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using tunesorter::testing::WriteSineWav;

constexpr int kWindowWidth = 820;  // the main window's client width
constexpr long kIconicState = 3;   // ICCCM WM_STATE values
constexpr long kNormalState = 1;
// Places of the main window while playing (the play state moves the time line and the volume
// bar 20 pixels down): the volume bar with its caret (a step of 0.1 moves the caret 15
// pixels), and the current-time label, which shows only background there until the play
// state has moved it in.
constexpr TRect kVolumeBar{300, 372 + 20, 166, 26};
constexpr TRect kCurrentTime{254, 334 + 20 + 5, 44, 20};

// A window manager reduced to what minimising needs: it maps the windows that ask to be
// mapped, passes their configure requests on, and answers a request to iconify a window
// (the ICCCM WM_CHANGE_STATE message) by unmapping it with the WM_STATE "iconic", as desktops
// do. Runs on its own connection and thread from construction to destruction.
class IconifyingWindowManager {
 public:
  IconifyingWindowManager() : fDisplay(XOpenDisplay(ProgramHarness::Display().c_str())) {
    if (fDisplay == nullptr) return;
    fWmState = XInternAtom(fDisplay, "WM_STATE", False);
    fChangeState = XInternAtom(fDisplay, "WM_CHANGE_STATE", False);
    fMarker = XInternAtom(fDisplay, "TUNESORTER_TEST_MARKER", False);
    gRedirectRefused = false;
    XErrorHandler previous = XSetErrorHandler(&RedirectError);
    XSelectInput(fDisplay, DefaultRootWindow(fDisplay),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(fDisplay, False);
    XSetErrorHandler(previous);
    fActive = !gRedirectRefused;
    if (fActive) fThread = std::thread([this] { Run(); });
  }
  ~IconifyingWindowManager() {
    fStop = true;
    if (fThread.joinable()) fThread.join();
    if (fDisplay) XCloseDisplay(fDisplay);  // gives up the redirection; windows stay as they are
    if (fSender) XCloseDisplay(fSender);
  }
  IconifyingWindowManager(const IconifyingWindowManager&) = delete;
  IconifyingWindowManager& operator=(const IconifyingWindowManager&) = delete;

  bool Active() const { return fActive; }

  // Waits until the manager has handled every request that reached the server before this
  // call: a marker sent now through another connection comes to the manager after them.
  bool HandledEverythingSentBefore() {
    if (!fActive || !fSender) return false;
    XEvent marker{};
    marker.xclient.type = ClientMessage;
    marker.xclient.window = DefaultRootWindow(fSender);
    marker.xclient.message_type = fMarker;
    marker.xclient.format = 32;
    marker.xclient.data.l[0] = ++fMarkersSent;
    XSendEvent(fSender, DefaultRootWindow(fSender), False, SubstructureRedirectMask, &marker);
    XFlush(fSender);
    return WaitFor([&] { return fMarkersHandled.load() >= fMarkersSent; });
  }

 private:
  static int RedirectError(Display*, XErrorEvent* AError) {
    if (AError->error_code == BadAccess) gRedirectRefused = true;
    return 0;
  }

  void Run() {
    pollfd descriptor{ConnectionNumber(fDisplay), POLLIN, 0};
    while (!fStop) {
      while (XPending(fDisplay) > 0) {
        XEvent event;
        XNextEvent(fDisplay, &event);
        Handle(event);
      }
      poll(&descriptor, 1, 20);
    }
  }

  void Handle(const XEvent& AEvent) {
    switch (AEvent.type) {
      case MapRequest:
        XMapWindow(fDisplay, AEvent.xmaprequest.window);
        SetState(AEvent.xmaprequest.window, kNormalState);
        break;
      case ConfigureRequest: {
        const XConfigureRequestEvent& request = AEvent.xconfigurerequest;
        XWindowChanges changes{
            request.x,     request.y,     request.width, request.height, request.border_width,
            request.above, request.detail};
        XConfigureWindow(fDisplay, request.window, static_cast<unsigned>(request.value_mask),
                         &changes);
        break;
      }
      case ClientMessage:
        if (AEvent.xclient.message_type == fMarker) fMarkersHandled = AEvent.xclient.data.l[0];
        if (AEvent.xclient.message_type == fChangeState &&
            AEvent.xclient.data.l[0] == kIconicState) {
          XUnmapWindow(fDisplay, AEvent.xclient.window);
          SetState(AEvent.xclient.window, kIconicState);
        }
        break;
      default:
        break;
    }
    XFlush(fDisplay);
  }

  void SetState(Window AWindow, long AState) {
    const long data[2] = {AState, 0};
    XChangeProperty(fDisplay, AWindow, fWmState, fWmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data), 2);
  }

  static inline std::atomic<bool> gRedirectRefused{false};
  Display* fDisplay;
  Display* fSender = XOpenDisplay(ProgramHarness::Display().c_str());  // the test's thread's
  Atom fWmState = 0;
  Atom fChangeState = 0;
  Atom fMarker = 0;
  long fMarkersSent = 0;
  std::atomic<long> fMarkersHandled{0};
  bool fActive = false;
  std::atomic<bool> fStop{false};
  std::thread fThread;
};

// The player's main window as the X server sees it.
class MainWindowOnScreen {
 public:
  MainWindowOnScreen() : fDisplay(XOpenDisplay(ProgramHarness::Display().c_str())) {}
  ~MainWindowOnScreen() {
    if (fDisplay) XCloseDisplay(fDisplay);
  }
  MainWindowOnScreen(const MainWindowOnScreen&) = delete;
  MainWindowOnScreen& operator=(const MainWindowOnScreen&) = delete;

  // Mapped and viewable; empty while the window has not been made yet.
  std::optional<bool> Viewable() {
    const Window window = Find();
    XWindowAttributes attributes;
    if (window == 0 || !XGetWindowAttributes(fDisplay, window, &attributes)) return std::nullopt;
    return attributes.map_state == IsViewable;
  }

 private:
  // The top-level window captioned "Tunesorter" that has the main window's width.
  Window Find() {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent, &children, &count))
      return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(fDisplay, children[i], &name) && name != nullptr &&
          std::string(name) == "Tunesorter" &&
          XGetWindowAttributes(fDisplay, children[i], &attributes) &&
          attributes.width == kWindowWidth)
        found = children[i];
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
  }

  Display* fDisplay;
};

float VolumeSetting(const ProgramHarness& AHarness, const std::string& AName) {
  const std::string text = Setting(AHarness, AName);
  return text.empty() ? -1.0f : std::stof(text);
}

class VolumeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fMusic = fs::weakly_canonical(fHarness.Folder() + "../music").string();
    for (const char* name : {"a.wav", "b.wav"}) WriteSineWav(fMusic + "/" + name, 30);
  }

  // Settings that open the music folder at start-up.
  std::string MusicSettings(const std::string& AVolume, bool ARolldownOnStart) const {
    PlayerSettings settings;
    settings.MainPath = fMusic;
    settings.Volume = AVolume;
    settings.RolldownOnStart = ARolldownOnStart;
    return SettingsXml(settings);
  }

  ProgramProcess& Start() {
    StartOptions options;
    options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
    ProgramProcess& player = fHarness.Start(options);
    EXPECT_TRUE(fHarness.WaitUntilRunning()) << player.Output();
    return player;
  }

  // Starts the player on the music folder and waits until its first composition is mounted.
  // The composition a run saved is dropped from the settings first, so the mount of the next
  // start shows as a new one.
  ProgramProcess& StartPlaying() {
    if (std::optional<std::string> text = fHarness.ReadSettings())
      fHarness.WriteSettings(std::regex_replace(
          *text, std::regex("<Composition>[^<]*</Composition>"), "<Composition/>"));
    ProgramProcess& player = Start();
    EXPECT_NE(WaitForNewComposition(fHarness, ""), "") << player.Output();
    return player;
  }

  void Stop(ProgramProcess& APlayer) {
    APlayer.Terminate();
    EXPECT_EQ(APlayer.WaitForExit(), 0) << APlayer.Output();
    EXPECT_THAT(fHarness.Messages(), IsEmpty());
  }

  // The catcher acts on what it reads every 10 ms, so a message overwritten sooner is never
  // seen: the next command is written once the player shows this one's effect.
  void Command(int ACode) { ASSERT_TRUE(fHarness.WriteCommand(ACode)); }

  // The pixels of ARect of the main window, empty while the window is not on the screen.
  std::vector<unsigned long> Look(const TRect& ARect) {
    const Window window = fScreen.FindWindow("Tunesorter", kWindowWidth);
    const auto place = window ? fScreen.Place(window) : std::nullopt;
    if (!place) return {};
    return fScreen.Pixels(place->first + ARect.X, place->second + ARect.Y, ARect.Width,
                          ARect.Height);
  }
  std::vector<unsigned long> VolumeBar() { return Look(kVolumeBar); }
  // A volume step (4 up, 5 down) that moves the caret. It is written once the player shows
  // the play state (the current-time label changes where the play state puts it) and the bar
  // has held still for half a second (the start-up sets the volume through a worker), and
  // waited for until the caret shows it.
  void VolumeStep(int ACode) {
    std::vector<unsigned long> label;
    ASSERT_TRUE(WaitFor([&] { return !(label = Look(kCurrentTime)).empty(); }))
        << "the main window is not on the screen";
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<unsigned long> now = Look(kCurrentTime);
      return !now.empty() && now != label;
    })) << "the player does not show the time while playing";
    std::vector<unsigned long> before = VolumeBar();
    ASSERT_TRUE(WaitFor([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::vector<unsigned long> now = VolumeBar();
      const bool still = !now.empty() && now == before;
      before = std::move(now);
      return still;
    })) << "the volume bar did not settle";
    Command(ACode);
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<unsigned long> now = VolumeBar();
      return !now.empty() && now != before;
    })) << "the volume caret did not move for command " << ACode;
  }

  ProgramHarness fHarness;
  Pointer fScreen;
  std::string fMusic;
};

TEST_F(VolumeProgramTest, VolumeCommandsActAndTheVolumeWrittenAtExitIsTheNextStartsVolume) {
  fHarness.WriteSettings(MusicSettings("0.5", false));
  ProgramProcess& player = StartPlaying();

  // 0.5 up, up, down: 0.6. Mute saves at once: the volume 0, the one before it kept.
  VolumeStep(4);
  VolumeStep(4);
  VolumeStep(5);
  Command(6);
  ASSERT_TRUE(WaitFor([&] { return VolumeSetting(fHarness, "Volume") == 0.0f; }))
      << player.Output();
  EXPECT_NEAR(VolumeSetting(fHarness, "LastVolume"), 0.6f, 1e-5);
  // Unmute brings it back and saves again; one more step up: 0.7.
  Command(6);
  ASSERT_TRUE(WaitFor([&] { return VolumeSetting(fHarness, "Volume") > 0.5f; }));
  EXPECT_NEAR(VolumeSetting(fHarness, "Volume"), 0.6f, 1e-5);
  VolumeStep(4);
  Stop(player);
  EXPECT_NEAR(VolumeSetting(fHarness, "Volume"), 0.7f, 1e-4);

  // The next start plays at 0.7: the start-up's own volume of 0 does not overwrite it. The
  // volume written at exit is the player's.
  ProgramProcess& again = StartPlaying();
  Stop(again);
  EXPECT_NEAR(VolumeSetting(fHarness, "Volume"), 0.7f, 1e-4);
  // Steps down end at 0, and further steps stay there.
  ProgramProcess& third = StartPlaying();
  for (int step = 0; step < 7; ++step) VolumeStep(5);
  // A step down at 0 changes nothing that shows; the step up after it (commands are carried
  // out in their order) then starts from 0, not from below it.
  Command(5);
  VolumeStep(4);
  Stop(third);
  EXPECT_NEAR(VolumeSetting(fHarness, "Volume"), 0.1f, 1e-4);
}

// The player on a display whose window manager minimises as a desktop does.
class RollDownProgramTest : public VolumeProgramTest {
 protected:
  ProgramProcess& StartManaged(bool ARolldownOnStart) {
    EXPECT_TRUE(fManager.Active()) << "another window manager runs on the test's display";
    fHarness.WriteSettings(MusicSettings("0.5", ARolldownOnStart));
    return StartPlaying();
  }

  // Waits until the main window is shown (mapped) or rolled down (unmapped).
  bool BecomesViewable(bool AViewable) {
    return WaitFor([&] { return fWindow.Viewable() == AViewable; });
  }

  IconifyingWindowManager fManager;
  MainWindowOnScreen fWindow;
};

TEST_F(RollDownProgramTest, RollDownCommandMinimisesTheWindowAndTheNextBringsItBack) {
  ProgramProcess& player = StartManaged(false);
  ASSERT_TRUE(BecomesViewable(true)) << player.Output();

  Command(10);
  EXPECT_TRUE(BecomesViewable(false)) << player.Output();
  Command(10);
  EXPECT_TRUE(BecomesViewable(true)) << player.Output();
  Stop(player);
}

TEST_F(RollDownProgramTest, RollDownAtStartUpHappensAtTheFirstPaintAndTheCommandShowsTheWindow) {
  ProgramProcess& player = StartManaged(true);

  // The window was made (and painted), and is rolled down without any command.
  ASSERT_TRUE(BecomesViewable(false)) << player.Output();
  Command(10);
  EXPECT_TRUE(BecomesViewable(true)) << player.Output();
  // Shown again, it stays shown: the pending roll-down was cleared. A volume step makes the
  // player paint once more; when that shows and the window manager has handled what came
  // before it, a roll-down asked for in the paints since the show would have been carried out.
  VolumeStep(4);
  ASSERT_TRUE(fManager.HandledEverythingSentBefore());
  EXPECT_EQ(fWindow.Viewable(), true);
  Stop(player);
  EXPECT_EQ(Setting(fHarness, "EnableRolldownOnStart"), "-1");
}

TEST_F(VolumeProgramTest, UninstallCommandStopsAndClosesThePlayerWhichSavesItsSettings) {
  fHarness.WriteSettings(MusicSettings("0.5", false));
  ProgramProcess& player = StartPlaying();
  VolumeStep(4);
  ASSERT_TRUE(fHarness.WriteCommand(25));
  EXPECT_EQ(player.WaitForExit(), 0) << player.Output();
  EXPECT_THAT(fHarness.Messages(), IsEmpty());
  EXPECT_FALSE(fHarness.MailboxHeld());
  // Stopped before the close: the saved volume is the user's, not the stopped player's 0.
  EXPECT_NEAR(VolumeSetting(fHarness, "Volume"), 0.6f, 1e-4);
}

}  // namespace
}  // namespace tunesorter::test
