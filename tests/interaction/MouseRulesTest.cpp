// The pure rules of the mouse handling: the caret drags and jumps with their clamps, the
// caret arithmetic (nearest, halves to even), the resize of the play-list window by its
// corners, and the drag-over and drop decisions on real files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "interaction/MouseHandlers.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using namespace tunesorter::mouse;

// The main window's time line: line at 60, 192 wide; caret 16 wide (left end 52, right 244).
constexpr float kLineX = 60, kLineW = 192, kCaretW = 16;
constexpr int64_t kTenSeconds = 100000000;

TEST(MouseRulesTest, TimeLineCaretDragClamps) {
  // The point of the start position (200000 of 10 s) lies 0.384 pixels right of the line's
  // left edge: the lowest left edge a drag keeps is 52.384.
  struct Case {
    float Candidate;
    int64_t Duration;
    float Expected;
  };
  const std::vector<Case> cases = {
      {100.0f, kTenSeconds, 100.0f},
      {52.5f, kTenSeconds, 52.5f},    // right of the start point: kept
      {52.3f, kTenSeconds, 52.0f},    // left of it: the very left end, not the start point
      {-400.0f, kTenSeconds, 52.0f},  // far left
      {244.0f, kTenSeconds, 244.0f},  // the right end
      {260.0f, kTenSeconds, 244.0f},  // past the right end: the end
      {100.0f, 0, 52.0f},             // no duration: the start point is beyond the end
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(DragTimeLineCaretX(c.Candidate, kLineX, kLineW, kCaretW, c.Duration),
                    c.Expected)
        << c.Candidate << " / " << c.Duration;
}

TEST(MouseRulesTest, CaretTimeIsNearestAndStaysInsideTheComposition) {
  struct Case {
    float CaretX;
    int64_t Duration;
    int64_t Expected;
  };
  const int64_t twoHours = 2LL * 3600 * 10000000;
  const std::vector<Case> cases = {
      {52.0f, kTenSeconds, 0},                 // the very left end gives 0
      {244.0f, kTenSeconds, kTenSeconds},      // the right end gives the duration exactly
      {148.0f, kTenSeconds, kTenSeconds / 2},  // the middle
      {20.0f, kTenSeconds, 0},                 // left of the line (a jump outside): 0, not below
      {300.0f, kTenSeconds, kTenSeconds},      // right of it: the duration, not beyond
      {148.0f, twoHours, twoHours / 2},        // no overflow for long compositions
      {148.0f, 0, 0},                          // no duration: 0
      {244.0f, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaretTime(c.CaretX, kLineX, kLineW, kCaretW, c.Duration), c.Expected)
        << c.CaretX << " / " << c.Duration;

  // Halves go to the even neighbour: line 8 wide at 0, caret 0 wide, duration 4.
  const std::vector<std::pair<float, int64_t>> halves = {{1, 0}, {3, 2}, {5, 2}, {7, 4}};
  for (const auto& [x, time] : halves) EXPECT_EQ(CaretTime(x, 0, 8, 0, 4), time) << x;
  EXPECT_EQ(CaretTime(10, 0, 0, 0, kTenSeconds), 0) << "a line without width";
}

TEST(MouseRulesTest, VolumeCaretDragAndValueClamps) {
  // The main window's volume bar: at 0, 150 wide; caret 14 wide (ends -7 and 143).
  EXPECT_FLOAT_EQ(DragVolumeCaretX(60, 0, 150, 14), 60);
  EXPECT_FLOAT_EQ(DragVolumeCaretX(-30, 0, 150, 14), -7);
  EXPECT_FLOAT_EQ(DragVolumeCaretX(400, 0, 150, 14), 143);
  // Far right gives exactly the maximum, far left 0, the middle half of it.
  EXPECT_EQ(CaretVolume(143, 0, 150, 14, 1.0f), 1.0f);
  EXPECT_EQ(CaretVolume(-7, 0, 150, 14, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(CaretVolume(68, 0, 150, 14, 1.0f), 0.5f);
  EXPECT_EQ(CaretVolume(143, 0, 150, 14, 0.8f), 0.8f);
  // Outside the bar (a jump released outside) never leaves 0 to the maximum.
  EXPECT_EQ(CaretVolume(170, 0, 150, 14, 1.0f), 1.0f);
  EXPECT_EQ(CaretVolume(-40, 0, 150, 14, 1.0f), 0.0f);
  // A maximum of 0 counts as 0.1 in the caret arithmetic.
  EXPECT_FLOAT_EQ(CaretVolume(143, 0, 150, 14, 0.0f), 0.1f);
  EXPECT_EQ(CaretVolume(10, 0, 0, 14, 1.0f), 0.0f) << "a bar without width";
}

TEST(MouseRulesTest, CaretJumpsToTheReleaseInsideTheBar) {
  // The release X is in the bar's own coordinates; the caret's centre goes under it.
  EXPECT_FLOAT_EQ(JumpCaretX(96, kLineX, kLineW, kCaretW), 148);
  EXPECT_FLOAT_EQ(JumpCaretX(0, kLineX, kLineW, kCaretW), 52);
  EXPECT_FLOAT_EQ(JumpCaretX(-5, kLineX, kLineW, kCaretW), 52);    // just outside left
  EXPECT_FLOAT_EQ(JumpCaretX(-500, kLineX, kLineW, kCaretW), 52);  // far outside left
  EXPECT_FLOAT_EQ(JumpCaretX(192, kLineX, kLineW, kCaretW), 244);
  EXPECT_FLOAT_EQ(JumpCaretX(200, kLineX, kLineW, kCaretW), 244);  // just outside right
  EXPECT_EQ(
      CaretTime(JumpCaretX(-5, kLineX, kLineW, kCaretW), kLineX, kLineW, kCaretW, kTenSeconds), 0);
  EXPECT_EQ(
      CaretTime(JumpCaretX(200, kLineX, kLineW, kCaretW), kLineX, kLineW, kCaretW, kTenSeconds),
      kTenSeconds);
  EXPECT_FLOAT_EQ(JumpCaretX(-3, 0, 150, 14), -7);
  EXPECT_FLOAT_EQ(JumpCaretX(151, 0, 150, 14), 143);
}

TEST(MouseRulesTest, CornerResizeKeepsTheMinimumsPerAxis) {
  const TWindowBox box{100, 100, 900, 700};
  struct Case {
    int Block, Dx, Dy;
    TWindowBox Expected;
  };
  const std::vector<Case> cases = {
      {31, -100, 50, {100, 100, 900, 750}},  // narrower than 820: only the height changes
      {31, 20, -40, {100, 100, 920, 700}},   // lower than 670: only the width changes
      {31, -80, -30, {100, 100, 820, 670}},  // exactly the minimums
      {28, 50, 20, {150, 120, 850, 680}},    // top-left moves the left and top edges
      {28, 100, -30, {100, 70, 900, 730}},
      {29, -81, 31, {100, 100, 900, 700}},  // both below a minimum: nothing
      {29, 40, -10, {100, 90, 940, 710}},
      {30, -40, -31, {60, 100, 940, 700}},
      {30, 10, 60, {110, 100, 890, 760}},
      {27, 50, 50, {100, 100, 900, 700}},  // not a corner piece
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResizeByCorner(c.Block, box, c.Dx, c.Dy, 820, 670), c.Expected)
        << c.Block << " " << c.Dx << "," << c.Dy;
}

// A shell link whose local base path is APath (written on this system).
std::vector<char> ShellLinkTo(const std::string& APath) {
  std::vector<char> b(0x4C, 0);
  b[0] = 0x4C;
  const unsigned char clsid[] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  for (int i = 0; i < 16; ++i) b[4 + i] = static_cast<char>(clsid[i]);
  b[0x14] = 0x02;  // link information
  const uint32_t size = 0x1C + static_cast<uint32_t>(APath.size()) + 2;
  auto put = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  put(size);
  put(0x1C);
  put(1);
  put(0);
  put(0x1C);  // the base path right after the header
  put(0);
  put(0x1C + static_cast<uint32_t>(APath.size()) + 1);  // the empty suffix after it
  b.insert(b.end(), APath.begin(), APath.end());
  b.push_back(0);
  b.push_back(0);
  return b;
}

class MouseDropRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    fRoot = fs::temp_directory_path() / ("tunesorter-drop-" + std::to_string(random()));
    fs::create_directories(fRoot / "music");
    for (const char* name : {"tone.mp3", "TONE.MP3", "notes.txt"})
      std::ofstream(fRoot / name) << "x";
    Link("folder.lnk", (fRoot / "music").string());
    Link("FOLDER.LNK", (fRoot / "music").string());
    Link("song.lnk", (fRoot / "tone.mp3").string());
    Link("gone.lnk", (fRoot / "gone").string());
    std::ofstream(fRoot / "broken.lnk") << "not a link";
    fs::create_directory_symlink(fRoot / "music", fRoot / "music-link");
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(fRoot, error);
  }
  void Link(const std::string& AName, const std::string& ATarget) {
    const std::vector<char> bytes = ShellLinkTo(ATarget);
    std::ofstream(fRoot / AName, std::ios::binary).write(bytes.data(), bytes.size());
  }
  std::string P(const std::string& AName) { return (fRoot / AName).string(); }
  fs::path fRoot;
};

TEST_F(MouseDropRulesTest, DragOverAcceptsByBlock) {
  struct Case {
    std::string File;
    bool Play, Corner;
  };
  const std::vector<Case> cases = {
      {"music", true, true},         // a folder
      {"tone.mp3", true, false},     // an audio file: the play button only
      {"TONE.MP3", false, false},    // in capitals: no supported extension
      {"folder.lnk", true, true},    // a shortcut
      {"FOLDER.LNK", false, false},  // in capitals: no shortcut
      {"notes.txt", false, false},  {"missing", false, false},
      {"music-link", true, true},  // a symbolic link to a folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptsDrag(1, P(c.File)), c.Play) << c.File;
    for (int corner = 2; corner <= 5; ++corner)
      EXPECT_EQ(AcceptsDrag(corner, P(c.File)), c.Corner) << c.File;
    for (int other : {0, 6, 10, 26, 32}) EXPECT_FALSE(AcceptsDrag(other, P(c.File))) << c.File;
  }
}

TEST_F(MouseDropRulesTest, DropOpensOrBindsByBlock) {
  const std::string music = fs::canonical(fRoot / "music").string();
  struct Case {
    std::string File;
    int Block;
    TDropAction Action;
    std::string Path;
  };
  const std::vector<Case> cases = {
      {"music", 1, TDropAction::daOpen, P("music")},
      {"tone.mp3", 1, TDropAction::daOpen, P("tone.mp3")},
      {"folder.lnk", 1, TDropAction::daOpen, P("music")},
      {"song.lnk", 1, TDropAction::daOpen, P("tone.mp3")},
      {"music-link", 1, TDropAction::daOpen, music},
      {"broken.lnk", 1, TDropAction::daNone, ""},
      {"TONE.MP3", 1, TDropAction::daNone, ""},
      {"FOLDER.LNK", 1, TDropAction::daNone, ""},
      {"notes.txt", 1, TDropAction::daNone, ""},
      {"music", 3, TDropAction::daBind, P("music")},
      {"folder.lnk", 2, TDropAction::daBind, P("music")},
      {"music-link", 5, TDropAction::daBind, music},
      {"tone.mp3", 4, TDropAction::daNone, ""},  // audio on a corner does nothing
      {"song.lnk", 4, TDropAction::daNone, ""},  // a shortcut to a file binds nothing
      {"gone.lnk", 2, TDropAction::daNone, ""},  // a shortcut to nothing binds nothing
      {"FOLDER.LNK", 2, TDropAction::daNone, ""},
      {"music", 7, TDropAction::daNone, ""},
  };
  for (const Case& c : cases) {
    const TDropDecision decision = DecideDrop(c.Block, P(c.File));
    EXPECT_EQ(decision.Action, c.Action) << c.File << " on " << c.Block;
    EXPECT_EQ(decision.Path, c.Path) << c.File << " on " << c.Block;
  }
}

}  // namespace
}  // namespace tunesorter
