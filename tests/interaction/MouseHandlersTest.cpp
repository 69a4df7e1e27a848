// The mouse handlers on the main window's real layout, driven with synthetic events: the
// groups of attached events, the label rule, the hold and the window drag, the caret drags
// and jumps of the time line and the volume bar with a loaded composition, the right-click
// menus through the hook, drops on the target areas and their path labels, enter and leave.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "interaction/ButtonClickThread.h"
#include "interaction/ControlsCollection.h"
#include "interaction/MouseHandlers.h"
#include "interaction/TargetPaths.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/StringFunctions.h"
#include "support/PlayerWindow.h"

namespace tunesorter {
namespace {

using TCC = TControlsCollection;
using ui::MouseButton;

class MouseHandlersTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    Window().SetWindowPos(100, 80);
    AttachMouseHandlers(&Window());
    SetPopupHook([this](const TPopupRequest& ARequest) { fPopups.push_back(ARequest); });
    TimeLineDrag = {};
    VolumeDrag.bDragging = false;
    VolumeDrag.sgMaxVolume = 1.0f;
  }
  void TearDown() override {
    SetPopupHook(nullptr);
    MouseActions() = fSavedActions;
    PlayerWindowTest::TearDown();
  }

  ui::Control& Named(const std::string& AName) {
    ui::Control* control = TCC::FindControlDeep(&Window(), AName);
    EXPECT_NE(control, nullptr) << AName;
    return *control;
  }
  // Events as the toolkit delivers them: to the control's own handler, in its coordinates.
  static void Down(ui::Control& AControl, float AX, float AY,
                   MouseButton AButton = MouseButton::Left) {
    ASSERT_TRUE(AControl.OnMouseDown) << AControl.Name();
    AControl.OnMouseDown(AControl, AButton, {}, AX, AY);
  }
  static void Move(ui::Control& AControl, float AX, float AY) {
    ASSERT_TRUE(AControl.OnMouseMove) << AControl.Name();
    AControl.OnMouseMove(AControl, {}, AX, AY);
  }
  static void Up(ui::Control& AControl, float AX, float AY,
                 MouseButton AButton = MouseButton::Left) {
    ASSERT_TRUE(AControl.OnMouseUp) << AControl.Name();
    AControl.OnMouseUp(AControl, AButton, {}, AX, AY);
  }

  // Loads the 2-second fixture, paused at the start position.
  int64_t LoadComposition() {
    EXPECT_TRUE(Composition->Install(Fixture("tone.wav"), kStartPosition, 0.1f));
    const int64_t duration = Composition->Duration();
    EXPECT_GT(duration, 19000000);
    return duration;
  }
  std::string TimeLabel() {
    return static_cast<ui::Label&>(Named("lblCurrentCompositionTime")).Text();
  }
  std::string SettingsText() {
    std::ifstream file(SettingsFilePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::vector<TPopupRequest> fPopups;
  TMouseActions fSavedActions = MouseActions();
};

TEST_F(MouseHandlersTest, GroupsConnectTheirEvents) {
  struct Case {
    const char* Name;
    bool Down, Move, Enter, Drag;
  };
  const std::vector<Case> cases = {
      {"ccPlay", true, true, true, true},
      {"rcTopLeft", true, true, true, true},
      {"lblTopLeftPath", true, true, true, true},
      {"lblBottomRightPath", true, true, true, true},
      {"rcInfoPanel", true, true, true, false},
      {"lblComposition", true, true, true, false},
      {"lblFileName", true, true, true, false},
      {"rcTimeLineCaret", true, true, true, false},
      {"rcVolumeCaret", true, true, true, false},
      {"rcNextNSeconds", true, true, true, false},
      {"rcPrevTrack", true, true, true, false},
      {"ccCopyMode", true, false, true, false},
      {"ccClose", true, false, true, false},
      {"ccSetOfPathsNumber3", true, false, true, false},
      {"ccSound", true, false, true, false},
      {"rcTimeLine", true, false, false, false},
      {"rcVolume", true, false, false, false},
      {"ccRemoteControlConnection", true, false, false, false},
      {"lblCurrentCompositionTime", false, false, false, false},
  };
  for (const Case& c : cases) {
    ui::Control* control = TCC::FindControlDeep(&Window(), c.Name);
    ASSERT_NE(control, nullptr) << c.Name;
    EXPECT_EQ(bool(control->OnMouseDown), c.Down) << c.Name;
    EXPECT_EQ(bool(control->OnMouseUp), c.Down) << c.Name;
    EXPECT_EQ(bool(control->OnMouseMove), c.Move) << c.Name;
    EXPECT_EQ(bool(control->OnMouseEnter), c.Enter) << c.Name;
    EXPECT_EQ(bool(control->OnMouseLeave), c.Enter) << c.Name;
    EXPECT_EQ(bool(control->OnDragOver), c.Drag) << c.Name;
    EXPECT_EQ(bool(control->OnDragDrop), c.Drag) << c.Name;
    EXPECT_EQ(bool(control->OnDragEnter), c.Drag) << c.Name;
  }
  EXPECT_TRUE(TBaseForm::SharedMouseHandlers().MouseDown);
  EXPECT_TRUE(TBaseForm::SharedMouseHandlers().DragDrop);
}

TEST_F(MouseHandlersTest, HeldPressDragsTheWindowAndAQuickOneDoesNot) {
  TButtonClickThread::Init();
  ASSERT_TRUE(WaitUntil([] { return TButtonClickThread::Instance() != nullptr; }));
  ui::Control& label = Named("lblComposition");  // stands for the information panel
  ui::Control& panel = Named("rcInfoPanel");

  // A quick press: no hold, so a move does nothing.
  Down(label, 20, 10);
  EXPECT_TRUE(panel.AutoCapture());
  EXPECT_TRUE(TCC::IsEffectEnabled(&panel, TCC::geClick));
  Move(label, 60, 40);
  EXPECT_EQ(Window().Left(), 100);
  EXPECT_EQ(Window().Top(), 80);
  Up(label, 60, 40);
  EXPECT_FALSE(panel.AutoCapture());
  EXPECT_FALSE(TCC::IsEffectEnabled(&panel, TCC::geClick));
  EXPECT_FALSE(AppState.bHoldDetected);

  // Held past 200 ms: the hold action sets the flag; moves drag the window by their offset
  // from the press (taken into the panel's coordinates), each coordinate to the nearest.
  Down(label, 20, 10);
  ASSERT_TRUE(WaitUntil([] { return AppState.bHoldDetected; }, 5000));
  Move(label, 50, -2);
  EXPECT_EQ(Window().Left(), 130);
  EXPECT_EQ(Window().Top(), 68);
  Move(label, 20.4f, 10.6f);
  EXPECT_EQ(Window().Left(), 130);
  EXPECT_EQ(Window().Top(), 69);
  Up(label, 20, 10);
  EXPECT_FALSE(AppState.bHoldDetected);
  Move(label, 80, 80);
  EXPECT_EQ(Window().Left(), 130) << "after the release a move drags nothing";
}

// With the hold flag set, a move drags the window only on the blocks whose hold is the window
// drag, and the release of those blocks (and of the sound button) ends the hold.
TEST_F(MouseHandlersTest, TheHoldDragsAndEndsOnlyOnItsBlocks) {
  struct Case {
    int Block;
    bool Drags;
    bool EndsHold;
  };
  const Case cases[] = {{1, true, true},    {2, true, true},   {5, true, true},
                        {6, true, true},    {8, true, true},   {32, true, true},
                        {7, false, false},  {9, false, false}, {10, false, false},
                        {12, false, false}, {33, false, true}, {17, false, false}};
  for (const Case& c : cases) {
    ui::Control* control = TCC::BlockControl(c.Block, &Window());
    ASSERT_NE(control, nullptr) << c.Block;
    Window().SetWindowPos(100, 80);
    AppState.bHoldDetected = true;
    AppState.PressPos = {10, 10};
    MouseMove(*control, {}, 30, 25);
    EXPECT_EQ(Window().Left(), c.Drags ? 120 : 100) << c.Block;
    EXPECT_EQ(Window().Top(), c.Drags ? 95 : 80) << c.Block;
    MouseUp(*control, MouseButton::Left, {}, 30, 25);
    EXPECT_EQ(AppState.bHoldDetected, !c.EndsHold) << c.Block;
  }
  AppState.bHoldDetected = false;
}

TEST_F(MouseHandlersTest, PressesAndReleasesReachTheirActions) {
  TButtonClickThread::Init();
  ASSERT_TRUE(WaitUntil([] { return TButtonClickThread::Instance() != nullptr; }));
  std::vector<std::string> calls;  // main thread only: clicks are queued there
  TMouseActions& actions = MouseActions();
  actions.PlayClickDetected = [&calls] { calls.push_back("play"); };
  actions.TargetClickDetected = [&calls](ui::Control* ATarget) {
    calls.push_back("target " + (ATarget ? ATarget->Name() : std::string("none")));
  };
  actions.MountTrackersRewindDirection = [&calls](uint8_t ADirection) {
    calls.push_back("rewind " + std::to_string(ADirection));
  };
  actions.HoldShownTracker = [&calls](bool AHold) { calls.push_back(AHold ? "hold" : "release"); };
  actions.SetOfPathsClickDetected = [&calls](uint8_t ANumber) {
    calls.push_back("set " + std::to_string(ANumber));
  };
  actions.PlayControlDropDetected = [&calls](const std::string& APath) {
    calls.push_back("open " + APath);
  };

  // Quick clicks: the click action runs on the main thread after the release.
  Down(Named("ccPlay"), 100, 100);
  Up(Named("ccPlay"), 100, 100);
  ASSERT_TRUE(WaitUntil([&calls] { return calls.size() == 1; }));
  Down(Named("lblBottomLeftPath"), 3, 3);  // the label stands for its corner
  Up(Named("lblBottomLeftPath"), 3, 3);
  ASSERT_TRUE(WaitUntil([&calls] { return calls.size() == 2; }));
  // The skip button's release stops winding; the caret holds and releases the tracker.
  Down(Named("rcNextNSeconds"), 5, 5);
  Up(Named("rcNextNSeconds"), 5, 5);
  Down(Named("rcTimeLineCaret"), 8, 12);
  Up(Named("rcTimeLineCaret"), 8, 12);
  Down(Named("ccSetOfPathsNumber3"), 5, 5);
  Up(Named("ccSetOfPathsNumber3"), 5, 5);
  const std::string song = CopyFixture("tone.mp3", Folder("songs"), "song.mp3");
  Named("ccPlay").OnDragDrop(Named("ccPlay"), {{song}}, {1, 1});
  FinishWorkers();
  const std::vector<std::string> expected = {
      "play", "target rcBottomLeft", "rewind 0", "hold", "release", "set 3", "open " + song};
  EXPECT_EQ(calls, expected);
}

TEST_F(MouseHandlersTest, TimeLineCaretDragMovesThePositionOnlyOnRelease) {
  const int64_t duration = LoadComposition();
  ui::Control& caret = Named("rcTimeLineCaret");
  ASSERT_FLOAT_EQ(caret.X(), 52);
  Composition->SetCurrentTime(kStartPosition);

  Down(caret, 8, 12);
  EXPECT_TRUE(TimeLineDrag.bDragging);
  Move(caret, 8 + 96, 40);  // the caret's centre to the middle; vertical moves ignored
  EXPECT_FLOAT_EQ(caret.X(), 148);
  EXPECT_FLOAT_EQ(caret.Y(), 3);
  EXPECT_EQ(TimeLabel(), TStringFunctions::GetHumanTime(duration / 2, kTicksPerSecond));
  EXPECT_NEAR(Composition->CurrentTime(), kStartPosition, 100000) << "not before the release";
  Up(caret, 8, 12);
  EXPECT_FALSE(TimeLineDrag.bDragging);
  EXPECT_NEAR(Composition->CurrentTime(), duration / 2, 100000);
  EXPECT_EQ(AppState.iCurrentTime, Composition->CurrentTime());

  // Past the right end: the end; left of the start point: the very left end and position 0.
  Down(caret, 8, 12);
  Move(caret, 8 + 500, 12);
  EXPECT_FLOAT_EQ(caret.X(), 244);
  // Right of the left end (52) but left of the start point (53.92 for 2 s): the left end.
  Move(caret, 8 - 191, 12);
  EXPECT_FLOAT_EQ(caret.X(), 52);
  EXPECT_EQ(TimeLabel(), "00:00");
  Up(caret, 8, 12);
  EXPECT_NEAR(Composition->CurrentTime(), 0, 100000) << "0, not the start position";
  EXPECT_EQ(AppState.iCurrentTime, Composition->CurrentTime());
}

TEST_F(MouseHandlersTest, TimeLineClickJumpsAndReleasesOutsideAreClamped) {
  ui::Control& line = Named("rcTimeLine");
  ui::Control& caret = Named("rcTimeLineCaret");
  // No composition (duration 0): the caret goes to the left end wherever the click is.
  caret.SetX(148);
  Down(line, 150, 6);
  Up(line, 150, 6);
  EXPECT_FLOAT_EQ(caret.X(), 52);
  EXPECT_EQ(TimeLabel(), "00:00");

  const int64_t duration = LoadComposition();
  struct Case {
    float X;
    float CaretX;
    int64_t Position;
  };
  const std::vector<Case> cases = {
      {96, 148, duration / 2}, {-6, 52, 0}, {-300, 52, 0}, {197, 244, duration}, {0, 52, 0},
  };
  for (const Case& c : cases) {
    Down(line, c.X, 6);
    Up(line, c.X, 6);
    EXPECT_FLOAT_EQ(caret.X(), c.CaretX) << c.X;
    EXPECT_NEAR(Composition->CurrentTime(), c.Position, 100000) << c.X;
    EXPECT_GE(Composition->CurrentTime(), 0) << c.X;
    EXPECT_LE(Composition->CurrentTime(), duration) << c.X;
  }
  // A right click on the caret starts no drag and moves nothing on its release.
  Composition->SetCurrentTime(duration / 2);
  Down(caret, 8, 12, MouseButton::Right);
  Up(caret, 8, 12, MouseButton::Right);
  EXPECT_NEAR(Composition->CurrentTime(), duration / 2, 100000);
}

TEST_F(MouseHandlersTest, VolumeCaretAndBarGiveZeroToTheMaximum) {
  LoadComposition();
  ui::Control& caret = Named("rcVolumeCaret");
  ui::Control& bar = Named("rcVolume");
  Down(caret, 7, 11);
  Move(caret, 7 + 1000, 11);
  EXPECT_FLOAT_EQ(caret.X(), 143);
  EXPECT_EQ(AppState.sgVolume, 1.0f);
  Move(caret, 7 - 75, 11);
  EXPECT_FLOAT_EQ(caret.X(), 68);
  EXPECT_NEAR(AppState.sgVolume, 0.5f, 1e-6);
  Move(caret, 7 - 1000, 11);
  Up(caret, 7 - 1000, 11);
  EXPECT_FALSE(VolumeDrag.bDragging);
  EXPECT_EQ(AppState.sgVolume, 0.0f);
  EXPECT_EQ(Composition->Volume(), 0.0f);

  VolumeDrag.sgMaxVolume = 0.8f;
  struct Case {
    float X;
    float Volume;
  };
  for (const Case& c : std::vector<Case>{{75, 0.4f}, {151, 0.8f}, {400, 0.8f}, {-2, 0.0f}}) {
    Down(bar, c.X, 5);
    Up(bar, c.X, 5);
    EXPECT_NEAR(AppState.sgVolume, c.Volume, 1e-6) << c.X;
    EXPECT_GE(Composition->Volume(), 0.0f);
    EXPECT_LE(Composition->Volume(), 0.8f);
  }
}

TEST_F(MouseHandlersTest, RightClicksOpenTheMenusThroughTheHook) {
  AppState.bEnableRolldownOnStart = true;
  AppState.bEnableRCOnStart = false;
  Down(Named("lblBottomLeftPath"), 5, 6, MouseButton::Right);
  Down(Named("ccPlay"), 100, 100, MouseButton::Right);
  Down(Named("ccRolldown"), 10, 10, MouseButton::Right);
  Down(Named("lblComposition"), 3, 3, MouseButton::Right);
  Down(Named("ccRemoteControlConnection"), 5, 5, MouseButton::Right);
  Down(Named("rcNextTrack"), 5, 5, MouseButton::Right);  // no menu
  ASSERT_EQ(fPopups.size(), 5u);
  EXPECT_EQ(fPopups[0].Menu, "pmSettings");
  EXPECT_EQ(fPopups[0].Tag, 3);
  const ui::PointF expected = Named("lblBottomLeftPath").LocalToScreen({5, 6});
  EXPECT_EQ(fPopups[0].Position, expected);
  EXPECT_EQ(fPopups[1].Menu, "pmSettings");
  EXPECT_EQ(fPopups[1].Tag, 0);
  EXPECT_EQ(fPopups[1].Position, (ui::PointF{100 + 310 + 100, 100 + 126 + 80}));
  EXPECT_EQ(fPopups[2].Menu, "pmEnableRolldownOnStart");
  EXPECT_EQ(fPopups[2].EnabledItem, "pmiDisableRolldownOnStart");
  EXPECT_EQ(fPopups[3].Menu, "pmInfoPanel");
  EXPECT_EQ(fPopups[4].Menu, "pmActivateRC");
  EXPECT_EQ(fPopups[4].EnabledItem, "pmiActivateRC");
  IconMouseDown(MouseButton::Right);
  ASSERT_EQ(fPopups.size(), 6u);
  EXPECT_EQ(fPopups[5].Menu, "TrayMenu");
  // A right press sets up no press: no capture, no click glow.
  EXPECT_FALSE(Named("ccPlay").AutoCapture());
  EXPECT_FALSE(TCC::IsEffectEnabled(&Named("ccPlay"), TCC::geClick));
}

TEST_F(MouseHandlersTest, DropsOnTargetAreasBindFoldersOnly) {
  const std::string folder = Folder("rock").string();
  const std::string song = CopyFixture("tone.mp3", Folder("songs"), "song.mp3");
  AppState.btSetOfPathNumber = 2;
  ui::Control& label = Named("lblTopRightPath");
  ui::DragOperation operation = ui::DragOperation::None;

  // An audio file: refused over a target area, nothing bound or saved on a drop.
  label.OnDragOver(label, {{song}}, {1, 1}, operation);
  EXPECT_EQ(operation, ui::DragOperation::None);
  label.OnDragDrop(label, {{song}}, {1, 1});
  EXPECT_EQ(SetsOfPaths[2].sTopRightPath, "");
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));

  // A folder dropped on the path label binds it to its target area in the active set.
  label.OnDragOver(label, {{folder}}, {1, 1}, operation);
  EXPECT_EQ(operation, ui::DragOperation::Link);
  label.OnDragDrop(label, {{folder}}, {1, 1});
  EXPECT_EQ(SetsOfPaths[2].sTopRightPath, folder);
  EXPECT_EQ(SetsOfPaths[0].sTopRightPath, "");
  EXPECT_EQ(static_cast<ui::Label&>(label).Text(), folder);
  EXPECT_EQ(GetTargetPath(&Named("rcTopRight")), folder);
  EXPECT_NE(SettingsText().find(folder), std::string::npos) << "saved";

  // The play button takes an audio file.
  ui::Control& play = Named("ccPlay");
  operation = ui::DragOperation::None;
  play.OnDragOver(play, {{song}}, {100, 100}, operation);
  EXPECT_EQ(operation, ui::DragOperation::Link);
}

TEST_F(MouseHandlersTest, EnterAndLeaveLightTheFocusShadow) {
  ui::Control& corner = Named("rcBottomRight");
  ui::Control& play = Named("ccPlay");
  Named("lblBottomRightPath").OnMouseEnter(Named("lblBottomRightPath"));
  EXPECT_TRUE(TCC::IsEffectEnabled(&corner, TCC::geFocusShadow));
  // In front of everything but the play button.
  const std::vector<ui::Control*> order = Window().ChildList();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.back(), &play);
  EXPECT_EQ(order[order.size() - 2], &corner);

  corner.OnMouseLeave(corner);
  EXPECT_FALSE(TCC::IsEffectEnabled(&corner, TCC::geFocusShadow));
  EXPECT_EQ(Window().ChildList().front(), &corner) << "sent to the back";

  // A lit control keeps its focus shadow off.
  TCC::SetLighter(&corner, 0xFF00FF00, true);
  corner.OnMouseEnter(corner);
  EXPECT_FALSE(TCC::IsEffectEnabled(&corner, TCC::geFocusShadow));
}

}  // namespace
}  // namespace tunesorter
