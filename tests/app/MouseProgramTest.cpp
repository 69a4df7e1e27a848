// The real executable driven by real pointer events: presses, moves and releases injected
// through the XTest extension on the test's own X server. What the player did is read from
// outside: the window's place on the screen, the window's pixels, and the settings file
// written at exit.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramHarness.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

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

// A mono 16-bit PCM WAV of ASeconds of a quiet 440 Hz tone at 8000 Hz.
void WriteWav(const std::string& APath, int ASeconds) {
  const uint32_t rate = 8000, samples = rate * static_cast<uint32_t>(ASeconds);
  std::ofstream out(APath, std::ios::binary);
  auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

bool WaitFor(const std::function<bool()>& ACondition, std::chrono::milliseconds ATimeOut = 20s) {
  const auto end = std::chrono::steady_clock::now() + ATimeOut;
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The X display of the harness, with pointer events injected through XTest.
class Pointer {
 public:
  Pointer() : fDisplay(XOpenDisplay(ProgramHarness::Display().c_str())) {}
  ~Pointer() {
    if (fDisplay) XCloseDisplay(fDisplay);
  }
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  bool Usable() {
    int event = 0, error = 0, major = 0, minor = 0;
    return fDisplay && XTestQueryExtension(fDisplay, &event, &error, &major, &minor);
  }

  // The mapped top-level window named ATitle and AWidth wide, or 0.
  Window FindWindow(const std::string& ATitle, int AWidth) {
    return Find(DefaultRootWindow(fDisplay), ATitle, AWidth);
  }
  // The place of AWindow's top-left corner on the screen.
  std::optional<std::pair<int, int>> Place(Window AWindow) {
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(fDisplay, AWindow, DefaultRootWindow(fDisplay), 0, 0, &x, &y,
                               &child))
      return std::nullopt;
    return std::make_pair(x, y);
  }

  void MoveTo(int AX, int AY) {
    XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), AX, AY, CurrentTime);
    XFlush(fDisplay);
  }
  void Button(bool APress, unsigned AButton = 1) {
    XTestFakeButtonEvent(fDisplay, AButton, APress ? True : False, CurrentTime);
    XFlush(fDisplay);
  }
  // Moves from (AX0, AY0) to (AX1, AY1) in ASteps steps, AStepTime apart.
  void Glide(int AX0, int AY0, int AX1, int AY1, int ASteps, std::chrono::milliseconds AStepTime) {
    for (int i = 1; i <= ASteps; ++i) {
      MoveTo(AX0 + (AX1 - AX0) * i / ASteps, AY0 + (AY1 - AY0) * i / ASteps);
      std::this_thread::sleep_for(AStepTime);
    }
  }
  // The pixels of a screen rectangle.
  std::vector<unsigned long> Pixels(int AX, int AY, int AWidth, int AHeight) {
    std::vector<unsigned long> pixels;
    XImage* image =
        XGetImage(fDisplay, DefaultRootWindow(fDisplay), AX, AY, static_cast<unsigned>(AWidth),
                  static_cast<unsigned>(AHeight), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight));
    for (int y = 0; y < AHeight; ++y)
      for (int x = 0; x < AWidth; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }

 private:
  Window Find(Window AParent, const std::string& ATitle, int AWidth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fDisplay, AParent, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes{};
      if (XFetchName(fDisplay, children[i], &name) && name) {
        if (ATitle == name && XGetWindowAttributes(fDisplay, children[i], &attributes) &&
            attributes.map_state == IsViewable && attributes.width == AWidth)
          found = children[i];
        XFree(name);
      }
      if (!found) found = Find(children[i], ATitle, AWidth);
    }
    if (children) XFree(children);
    return found;
  }

  Display* fDisplay;
};

std::string Settings(const std::string& AMainPath, const std::string& AComposition) {
  return "<Settings><General><MainPath>" + AMainPath + "</MainPath><LastMainPath/>" +
         "<CurrentTime>200000</CurrentTime><Volume>0.5</Volume><LastVolume>0</LastVolume>" +
         "<Composition>" + AComposition + "</Composition><CopyMode>0</CopyMode>" +
         "<SetOfPathNumber>0</SetOfPathNumber><MarkModeOn>0</MarkModeOn>" +
         "<ColorScheme>Steampunk</ColorScheme></General><SetOfPaths><SetNumber0/><SetNumber1/>" +
         "<SetNumber2/><SetNumber3/><SetNumber4/></SetOfPaths></Settings>";
}

// A General setting of the file written at exit, empty when missing.
std::string Setting(const ProgramHarness& AHarness, const std::string& AName) {
  const std::string text = AHarness.ReadSettings().value_or("");
  std::smatch match;
  const std::regex element("<" + AName + ">([^<]*)</" + AName + ">");
  return std::regex_search(text, match, element) ? match[1].str() : std::string();
}

class MouseProgramTest : public ::testing::Test {
 protected:
  // Starts the player on a folder with one composition of ASeconds, playing from the start.
  void StartPlaying(int ASeconds) {
    ASSERT_TRUE(fPointer.Usable()) << "no XTest on the test's X server";
    const std::string music = fs::weakly_canonical(fHarness.Folder() + "../music").string();
    fs::create_directories(music);
    fSong = music + "/song.wav";
    WriteWav(fSong, ASeconds);
    // No saved composition: the opening mounts the first one and saves its name, which tells
    // from outside that the composition is loaded.
    fHarness.WriteSettings(Settings(music, ""));
    fProcess = &fHarness.Start();
    ASSERT_TRUE(fHarness.WaitUntilRunning());
    ASSERT_TRUE(WaitFor([this] {
      return (fWindow = fPointer.FindWindow("Tunesorter", kWindowWidth)) != 0;
    })) << "the main window did not show";
    ASSERT_TRUE(WaitFor([this] { return Setting(fHarness, "Composition") == fSong; }, 30s))
        << "the composition was not mounted";
    // The pointer rests outside the window until a test moves it; the play state shows.
    fPointer.MoveTo(5, 5);
    std::this_thread::sleep_for(1500ms);
  }
  std::pair<int, int> Place() {
    const auto place = fPointer.Place(fWindow);
    EXPECT_TRUE(place.has_value());
    return place.value_or(std::make_pair(-1, -1));
  }
  std::vector<unsigned long> WindowPixels() {
    const auto [x, y] = Place();
    return fPointer.Pixels(x, y, kWindowWidth, 444);
  }
  void Click(int AX, int AY) {
    fPointer.MoveTo(AX, AY);
    std::this_thread::sleep_for(150ms);
    fPointer.Button(true);
    std::this_thread::sleep_for(50ms);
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
};

TEST_F(MouseProgramTest, ClickOnThePlayCircleTogglesPlayAndPause) {
  StartPlaying(60);
  const auto [left, top] = Place();
  // The pointer rests on the circle first, so that its focus shadow is in every picture.
  fPointer.MoveTo(left + kPlayX, top + kPlayY);
  std::this_thread::sleep_for(1500ms);
  const std::vector<unsigned long> playing = WindowPixels();
  Click(left + kPlayX, top + kPlayY);
  // The click action runs after the release. Paused, the look differs from the playing one
  // and stays still (the caret and the time label do not move).
  std::this_thread::sleep_for(1500ms);
  const std::vector<unsigned long> paused = WindowPixels();
  EXPECT_NE(paused, playing) << "the click on the play circle changed nothing";
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(WindowPixels(), paused) << "something still moves after the pause";
  Click(left + kPlayX, top + kPlayY);
  std::this_thread::sleep_for(1500ms);
  EXPECT_NE(WindowPixels(), paused) << "the second click did not play again";
  Exit();
}

TEST_F(MouseProgramTest, PressHeldOnThePlayCircleAndMovedDragsTheWindow) {
  StartPlaying(60);
  const auto [left, top] = Place();
  fPointer.MoveTo(left + kPlayX, top + kPlayY);
  std::this_thread::sleep_for(150ms);
  fPointer.Button(true);
  std::this_thread::sleep_for(700ms);  // held well past 200 ms
  fPointer.Glide(left + kPlayX, top + kPlayY, left + kPlayX + 90, top + kPlayY - 60, 15, 60ms);
  std::this_thread::sleep_for(300ms);
  fPointer.Button(false);
  ASSERT_TRUE(WaitFor([&] { return Place().first != left; }, 5s)) << "the window did not move";
  std::this_thread::sleep_for(300ms);
  const auto [newLeft, newTop] = Place();
  EXPECT_NEAR(newLeft - left, 90, 3);
  EXPECT_NEAR(newTop - top, -60, 3);
  Exit();
}

TEST_F(MouseProgramTest, DraggingTheTimeLineCaretChangesThePosition) {
  // 120 s: the caret moves 1.6 pixels a second, so it is still under its first place.
  StartPlaying(120);
  const auto [left, top] = Place();
  const int caretX = left + kLineLeft + 2;
  const int target = left + kLineLeft + kLineWidth * 3 / 4;  // 90 s
  fPointer.MoveTo(caretX, top + kCaretY);
  std::this_thread::sleep_for(150ms);
  fPointer.Button(true);
  std::this_thread::sleep_for(100ms);
  fPointer.Glide(caretX, top + kCaretY, target, top + kCaretY, 20, 40ms);
  std::this_thread::sleep_for(200ms);
  fPointer.Button(false);
  std::this_thread::sleep_for(500ms);
  Exit();
  const std::string saved = Setting(fHarness, "CurrentTime");
  ASSERT_FALSE(saved.empty());
  const double seconds = std::stod(saved) / 10000000.0;
  // About 90 s plus what played until the exit; without the drag it would be a few seconds.
  EXPECT_GE(seconds, 85.0) << saved;
  EXPECT_LT(seconds, 120.0) << saved;
  EXPECT_EQ(Setting(fHarness, "Composition"), fSong);
}

}  // namespace
}  // namespace tunesorter::test
