/*
 * Tests the THighlight and TControlFunctions code that drives the player window's indicators: the
 * lighter, mark and focus-shadow effects on controls, flash length, tones, voice prompts, mode and
 * set-of-paths buttons, folder labels and hints. A StepGate replaces the sleep inside each flash
 * step, so a test can freeze a flash at its first step, look at the lit control, count the steps
 * and then let the flash end. LookOf and SetLook read and write the three effects as one TLook
 * value that the case tables compare. SetUp puts distinct colours into the scheme, so the glow
 * colour read back shows which scheme entry a highlight used.
 */
#include "interaction/Highlight.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/Settings.h"
#include "platform/ui/Effect.h"
#include "platform/ui/PictureAccess.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "support/PlayerWindow.h"
#include "views/ColorScheme.h"
#include "views/HintWindow.h"

namespace tunesorter::testing {
namespace {

using TCC = TControlsCollection;

// Three distinct opaque colours are put into the scheme in SetUp, so a glow colour read back
// identifies the scheme entry used.
constexpr ui::Color kLighter = 0xFF00FF00;
constexpr ui::Color kCantExecute = 0xFFFF0000;
constexpr ui::Color kBlank = 0xFF808080;

// Takes the place of the 10 ms sleep of every flash step: counts the steps and, while closed,
// holds each flash at its first step, so that the lit state can be looked at and the end of
// the flash is chosen by the test.
class StepGate {
 public:
  // A new gate starts closed. Every flash step adds to fSteps, wakes any waiter and then blocks
  // until the gate is open.
  StepGate() {
    THighlight::SetFlashStepProc([this](uint16_t) {
      std::unique_lock lock(fLock);
      ++fSteps;
      fChanged.notify_all();
      // The wait releases fLock, so Open and Steps can run while a flash worker is blocked here.
      fChanged.wait(lock, [this] { return fOpen; });
    });
  }
  // The gate is opened before the step proc is unregistered, so no worker is left waiting on a
  // gate that is about to be destroyed.
  ~StepGate() {
    Open();
    THighlight::SetFlashStepProc(nullptr);
  }
  void Open() {
    std::lock_guard lock(fLock);
    fOpen = true;
    fChanged.notify_all();
  }
  // Resetting the count lets Steps report only the steps of the highlights started after Close. No
  // notify is needed, since waiters only wait for the gate to open.
  void Close() {
    std::lock_guard lock(fLock);
    fOpen = false;
    fSteps = 0;
  }
  int Steps() {
    std::lock_guard lock(fLock);
    return fSteps;
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  int fSteps = 0;
  bool fOpen = false;
};

// With the defaulted == all four fields are compared, so LookOf returns colour 0 whenever the
// lighter is off to keep unlit looks equal.
struct TLook {
  bool Lighter;
  ui::Color LighterColor;  // looked at only when Lighter
  bool Mark;
  bool Focus;
  bool operator==(const TLook&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TLook& ALook) {
  return AOut << "{lighter " << ALook.Lighter << " " << std::hex << ALook.LighterColor << std::dec
              << ", mark " << ALook.Mark << ", focus " << ALook.Focus << "}";
}

// The glow colour is read only when the lighter effect is enabled; otherwise it is 0.
TLook LookOf(const ui::Control* AControl) {
  const bool lighter = TCC::IsEffectEnabled(AControl, TCC::geLighter);
  return {lighter, lighter ? AControl->FindEffect(TCC::geLighter)->GlowColor() : 0,
          TCC::IsEffectEnabled(AControl, TCC::geMark),
          TCC::IsEffectEnabled(AControl, TCC::geFocusShadow)};
}

void SetLook(ui::Control* AControl, const TLook& ALook) {
  TCC::SetLighter(AControl, ALook.LighterColor, ALook.Lighter);
  TCC::SetMark(AControl, ALook.Mark);
  TCC::SetFocusShadow(AControl, ALook.Focus);
}

bool Marked(const ui::Control* AControl) {
  return TCC::IsEffectEnabled(AControl, TCC::geMark);
}

// A missing hint window yields a placeholder text, so a comparison fails with a readable value
// instead of dereferencing null.
std::string HintOf(const ui::Control* AControl) {
  const TfrmHint* hint = HintWindowOf(AControl);
  return hint ? hint->HintText() : "(no hint window)";
}

class HighlightTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    TSchemeColors colors = SchemeColors();
    colors.Lighter = kLighter;
    colors.CannotExecute = kCantExecute;
    colors.Blank = kBlank;
    SetSchemeColors(colors);
    Window().SetWindowPos(0, 0);
    // With the cursor over no control, no flash restores the focus shadow at its end, which is why
    // every After look in the tables has focus false.
    ui::SetCursorPos({-500, -500});  // over nothing
  }
  void TearDown() override {
    // The flash workers call the gate: they end before it goes.
    if (fGate) fGate->Open();
    // Workers are finished only after the gate is open; otherwise a worker blocked in a step would
    // never end.
    FinishWorkers();
    fGate.reset();
    PlayerWindowTest::TearDown();
  }
  // The gate is made on first use, so tests that never call Gate keep the default step proc.
  StepGate& Gate() {
    if (!fGate) fGate = std::make_unique<StepGate>();
    return *fGate;
  }
  // Runs AProc on a thread of its own while the main thread keeps serving.
  void OnWorker(const std::function<void()>& AProc) {
    // done is atomic because the worker writes it while the main thread reads it. WaitUntil keeps
    // the main thread serving, so changes the worker queues for it can run.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      AProc();
      done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
  }

 private:
  std::unique_ptr<StepGate> fGate;
};

// Each case closes the gate, sets the Before look, highlights and waits for the During look while
// the flash is held. It then opens the gate, waits for the After look, finishes the workers and
// checks the step count. For example, hltMoved lights the corner with the scheme's lighter colour
// and takes 400 steps, while THighlightType(8) leaves a lit control unchanged.
TEST_F(HighlightTest, EachTypeChangesTheControlAsItsTableSays) {
  const TLook plain{false, 0, false, true};  // the cursor was over it
  const TLook marked{false, 0, true, true};
  const TLook lit{true, kBlank, true, true};
  struct TCase {
    THighlightType Type;
    TLook Before;
    TLook During;  // while a flash is held at its first step
    TLook After;   // the cursor is away now
    int Steps;     // flash steps; 0 = no flash
  } cases[] = {
      {hltSuccess, marked, {true, kLighter, true, false}, {false, 0, true, false}, 200},
      {hltMark, plain, marked, marked, 0},
      {hltUnMark, marked, plain, plain, 0},
      {hltMoved, plain, {true, kLighter, false, false}, {false, 0, false, false}, 400},
      {hltCopied, plain, {true, kLighter, false, false}, {false, 0, false, false}, 400},
      {hltBlank, marked, {true, kBlank, true, false}, {true, kBlank, true, false}, 0},
      {hltCantExecute, plain, {true, kCantExecute, false, false}, {false, 0, false, false}, 200},
      {hltOff, lit, {false, 0, false, false}, {false, 0, false, false}, 0},
      {THighlightType(8), lit, lit, lit, 0},
  };
  ui::Control* corner = TCC::TopLeftArea();
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(c.Type));
    Gate().Close();
    SetLook(corner, c.Before);
    THighlight::Highlight(corner, c.Type);
    EXPECT_TRUE(WaitUntil([&] { return LookOf(corner) == c.During; })) << LookOf(corner);
    Gate().Open();
    // Types without a flash already show their final look, so there is nothing more to wait for.
    if (c.Steps > 0) {
      EXPECT_TRUE(WaitUntil([&] { return LookOf(corner) == c.After; })) << LookOf(corner);
    }
    FinishWorkers();
    EXPECT_EQ(LookOf(corner), c.After);
    // The count started at the Close in this iteration, so it covers only this case's highlight.
    EXPECT_EQ(Gate().Steps(), c.Steps);
  }
}

// The moved tones are expected whether or not the application is visible, the cannot-execute tones
// only while it is hidden, and no tones at all for success, mark and off.
TEST_F(HighlightTest, SoundsOfTheTypesFollowVisibility) {
  const std::vector<TTone> moved{{500, 200}, {500, 200}};
  const std::vector<TTone> cantExecute{{300, 100}, {300, 100}, {300, 100}};
  struct TCase {
    THighlightType Type;
    bool Visible;
    std::vector<TTone> Tones;
  } cases[] = {
      {hltMoved, true, moved},
      {hltMoved, false, moved},
      {hltCopied, true, moved},
      {hltCantExecute, true, {}},
      {hltCantExecute, false, cantExecute},
      {hltSuccess, false, {}},
      {hltMark, false, {}},
      {hltOff, false, {}},
  };
  // The gate stays open here so that flashes run through without being held.
  Gate().Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(c.Type) << " visible " << c.Visible);
    ClearTones();
    AppState.bAppVisible = c.Visible;
    THighlight::Highlight(TCC::BottomLeftArea(), c.Type);
    // The sound plays on the calling thread: it is over when Highlight returns.
    EXPECT_EQ(Tones(), c.Tones);
  }
}

TEST_F(HighlightTest, FlashEndRestoresTheFocusShadowOnlyUnderTheCursor) {
  ui::Control* under = TCC::TopLeftArea();
  ui::Control* away = TCC::TopRightArea();
  QImage opaque(int(under->Width()), int(under->Height()), QImage::Format_ARGB32);
  opaque.fill(qRgba(10, 20, 30, 255));
  // Both corners get an opaque fill picture, and the ASSERT checks that the cursor counts as over
  // the first corner before any flash starts.
  for (ui::Control* corner : {under, away})
    dynamic_cast<ui::Shape*>(corner)->SetFillPicture(ui::PictureFromImage(opaque));
  ui::SetCursorPos(under->LocalToScreen({110, 75}));
  ASSERT_TRUE(TCC::IsCursorOverControl(under));

  Gate().Close();
  for (ui::Control* corner : {under, away}) {
    TCC::SetFocusShadow(corner, true);
    THighlight::Highlight(corner, hltSuccess);
  }
  EXPECT_TRUE(WaitUntil([&] { return LookOf(under).Lighter && LookOf(away).Lighter; }));
  EXPECT_FALSE(LookOf(under).Focus) << "a flash hides the focus shadow";
  Gate().Open();
  EXPECT_TRUE(WaitUntil([&] { return !LookOf(under).Lighter && !LookOf(away).Lighter; }));
  EXPECT_TRUE(LookOf(under).Focus);
  EXPECT_FALSE(LookOf(away).Focus);
  // 400 steps are two hltSuccess flashes of 200 steps each, matching the table test.
  EXPECT_EQ(Gate().Steps(), 400);
}

TEST_F(HighlightTest, TerminationEndsAFlashAtOnceAndStillRestoresTheControl) {
  ui::Control* corner = TCC::BottomRightArea();
  Gate().Close();
  THighlight::Highlight(corner, hltMoved);
  // The flash is held at its first step with the lighter on before the threads are told to
  // terminate.
  ASSERT_TRUE(WaitUntil([&] { return Gate().Steps() == 1 && LookOf(corner).Lighter; }));
  Window().ThreadFactory().TerminateAllThreads();  // what a closing window does
  Gate().Open();
  FinishWorkers();
  // Only the one step taken before termination may be counted, and the lighter must still be
  // switched off.
  EXPECT_EQ(Gate().Steps(), 1) << "the flash went on counting after the request to end";
  EXPECT_FALSE(LookOf(corner).Lighter);
}

TEST_F(HighlightTest, AChangeForAControlDestroyedMeanwhileIsDropped) {
  Gate().Close();
  auto& extra = Window().Add<ui::Rectangle>();
  extra.SetName("rcExtra");
  // The three effects are added under the collection's names, so the TCC helpers treat the new
  // rectangle like a corner.
  for (const char* name : {TCC::geFocusShadow, TCC::geLighter, TCC::geMark})
    extra.AddComponent(std::make_unique<ui::Effect>(name, ui::GlowKind::Inner));
  THighlight::Highlight(&extra, hltMoved);
  ASSERT_TRUE(WaitUntil([&] { return Gate().Steps() == 1 && LookOf(&extra).Lighter; }));
  Window().RemoveChild(extra);  // destroyed while the flash runs
  Gate().Open();
  FinishWorkers();  // the end of the flash finds nothing: no use of the freed control
  EXPECT_EQ(Window().FindDeep("rcExtra"), nullptr);
}

TEST_F(HighlightTest, ReorderingBringsLitAndMarkedControlsThenThePlayButtonToTheFront) {
  ui::Control* play = TCC::PlayButton();
  ui::Control* corner = TCC::BottomRightArea();
  struct TCase {
    ui::Control* Control;
    THighlightType Type;
  } cases[] = {{corner, hltMark}, {nullptr, hltSuccess}, {nullptr, THighlightType(9)}};
  Gate().Open();
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(c.Type));
    // Sending play to the back before each case means that finding it in front afterwards can only
    // come from the reordering.
    play->SendToBack();
    THighlight::Highlight(c.Control, c.Type);
    FinishWorkers();
    const std::vector<ui::Control*> order = Window().ChildList();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.back(), play);
    EXPECT_EQ(order[order.size() - 2], corner) << "the marked corner comes right behind play";
  }
}

TEST_F(HighlightTest, MarkedCornerIsTheFirstMarkedOneAndGoesWithCopyOrMarkModeOff) {
  ui::Control* topRight = TCC::TopRightArea();
  ui::Control* bottomRight = TCC::BottomRightArea();
  EXPECT_EQ(TControlFunctions::GetMarkedLeafControl(), nullptr);
  TCC::SetMark(bottomRight, true);
  TCC::SetMark(topRight, true);
  // With two corners marked, the test expects the top-right one to be reported.
  EXPECT_EQ(TControlFunctions::GetMarkedLeafControl(), topRight);
  // Unmarked again, so that each case's wait for the mark waits for the highlight worker's
  // queued change: a change still queued when the mode goes off would mark the corner again
  // after the unmarking.
  TCC::SetMark(bottomRight, false);
  TCC::SetMark(topRight, false);

  struct TCase {
    const char* Name;
    std::function<void()> SwitchOff;
    // UnmarkedButton names the block checked for losing its mark, for example 19 when copy mode
    // goes off; 0 means no button is checked.
    int UnmarkedButton;
  } cases[] = {
      {"copy mode off", [] { THighlight::HighlightCopyMode(0); }, 19},
      {"mark mode off", [] { THighlight::HighlightMarkMode(false); }, 20},
      {"duplicate mode changed", [] { THighlight::HighlightDuplicateMode(true); }, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from copy mode 2, mark mode on and duplicate mode off, then waits for the
    // highlight worker to mark the corner before switching.
    THighlight::HighlightCopyMode(2);
    THighlight::HighlightMarkMode(true);
    THighlight::HighlightDuplicateMode(false);
    THighlight::Highlight(topRight, hltMark);
    ASSERT_TRUE(WaitUntil([&] { return TControlFunctions::GetMarkedLeafControl() == topRight; }));
    c.SwitchOff();
    EXPECT_TRUE(WaitUntil([] { return TControlFunctions::GetMarkedLeafControl() == nullptr; }));
    if (c.UnmarkedButton != 0) {
      EXPECT_FALSE(Marked(TCC::BlockToControl(c.UnmarkedButton)));
    }
    FinishWorkers();
  }
  // These values come from the last case: copy mode and mark mode were left as set, and duplicate
  // mode was changed to true.
  EXPECT_EQ(AppState.btCopyMode, 2);
  EXPECT_TRUE(AppState.bMarkModeOn);
  EXPECT_TRUE(AppState.bDuplicateModeOn);
}

TEST_F(HighlightTest, ModeButtonsFollowTheModes) {
  struct TCase {
    std::function<void()> Switch;
    bool Copy, Move, Mark, Duplicate;
  } cases[] = {
      {[] { THighlight::HighlightCopyMode(1); }, true, false, false, false},
      {[] { THighlight::HighlightCopyMode(2); }, false, true, false, false},
      {[] { THighlight::HighlightCopyMode(7); }, false, true, false, false},  // stored only
      {[] { THighlight::HighlightMarkMode(true); }, false, true, true, false},
      {[] { THighlight::HighlightDuplicateMode(true); }, false, true, true, true},
      {[] { THighlight::HighlightCopyMode(0); }, false, false, true, true},
      {[] { THighlight::HighlightMarkMode(false); }, false, false, false, true},
      {[] { THighlight::HighlightDuplicateMode(false); }, false, false, false, false},
  };
  // The steps run in order, and each builds on the state left by the one before. For example, copy
  // mode 7 keeps the move button marked, and the final switches leave copy mode at 0.
  int step = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(step++);
    c.Switch();
    EXPECT_EQ(Marked(TCC::CopyModeButton()), c.Copy);
    EXPECT_EQ(Marked(TCC::MoveModeButton()), c.Move);
    EXPECT_EQ(Marked(TCC::MarkModeButton()), c.Mark);
    EXPECT_EQ(Marked(TCC::DuplicateModeButton()), c.Duplicate);
  }
  EXPECT_EQ(AppState.btCopyMode, 0);
}

TEST_F(HighlightTest, PromptsOfTheModesSoundOnlyWhileRolledDown) {
  struct TCase {
    std::function<void()> Switch;
    std::optional<uint8_t> Prompt;
  } cases[] = {
      {[] { THighlight::HighlightCopyMode(1); }, SAY_COPY_MODE_ON},
      {[] { THighlight::HighlightCopyMode(2); }, SAY_MOVE_MODE_ON},
      {[] { THighlight::HighlightCopyMode(0); }, SAY_MOVING_OFF},
      {[] { THighlight::HighlightCopyMode(3); }, std::nullopt},
      {[] { THighlight::HighlightMarkMode(true); }, SAY_MARK_MODE_ON},
      {[] { THighlight::HighlightMarkMode(false); }, SAY_MARK_MODE_OFF},
      {[] { THighlight::HighlightDuplicateMode(true); }, SAY_DUPLICATES_MODE_ON},
      {[] { THighlight::HighlightDuplicateMode(true); }, std::nullopt},  // no change
      {[] { THighlight::HighlightDuplicateMode(false); }, SAY_DUPLICATES_MODE_OFF},
      {[] { THighlight::HighlightSetOfPath(0); }, SAY_SET_OF_PATHS_0},
      {[] { THighlight::HighlightSetOfPath(4); }, SAY_SET_OF_PATHS_4},
  };
  ASSERT_NE(VoicePlayer, nullptr);
  int step = 0;
  // The second pass starts from the mode state left by the first pass, but while visible every
  // expected file name is empty.
  for (bool visible : {false, true}) {
    AppState.bAppVisible = visible;
    for (const TCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "step " << step++ << " visible " << visible);
      StopVoicePrompt();
      c.Switch();
      // A prompt file is expected only when the case has a prompt and the application is hidden;
      // otherwise the player is expected to hold an empty file name.
      const std::string expected =
          c.Prompt && !visible ? VoicePromptFolder() + PromptFileName(*c.Prompt) : "";
      EXPECT_EQ(VoicePlayer->FileName(), expected);
    }
  }
  StopVoicePrompt();
}

TEST_F(HighlightTest, SetOfPathsMarksItsButtonAndShowsItsFolders) {
  // Every set gets four folders built from its number; for example, set 3 gets "/s3/tl" for its
  // top-left corner.
  for (uint8_t set = 0; set < kSetsOfPathsCount; ++set) {
    const std::string n = std::to_string(set);
    SetsOfPaths[set] = {"/s" + n + "/tl", "/s" + n + "/tr", "/s" + n + "/bl", "/s" + n + "/br"};
  }
  const char* labels[] = {"lblTopLeftPath", "lblTopRightPath", "lblBottomLeftPath",
                          "lblBottomRightPath"};
  // The sets are visited out of order. Buttons 22 to 25 stand for sets 1 to 4, so set 0 leaves all
  // four unmarked, while corner blocks 2 to 5 take the folders as their hints.
  for (uint8_t set : {3, 0, 1, 4}) {
    SCOPED_TRACE(::testing::Message() << "set " << int(set));
    THighlight::HighlightSetOfPath(set);
    EXPECT_EQ(AppState.btSetOfPathNumber, set);
    for (int button = 1; button <= 4; ++button)
      EXPECT_EQ(Marked(TCC::BlockToControl(21 + button)), button == set) << "button " << button;
    const std::string n = std::to_string(set);
    const std::string folders[] = {"/s" + n + "/tl", "/s" + n + "/tr", "/s" + n + "/bl",
                                   "/s" + n + "/br"};
    for (int i = 0; i < 4; ++i) {
      auto* label = dynamic_cast<ui::Label*>(Window().FindDeep(labels[i]));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->Text(), folders[i]);
      EXPECT_EQ(HintOf(TCC::BlockToControl(2 + i)), folders[i]);
    }
  }
  // There are five sets: a sixth selects nothing and changes nothing.
  THighlight::HighlightSetOfPath(5);
  // The number is still 4 from the last pass of the loop.
  EXPECT_EQ(AppState.btSetOfPathNumber, 4);
  EXPECT_TRUE(Marked(TCC::SetOfPathsButton4()));
}

TEST_F(HighlightTest, BackButtonIsMarkedForAPathAndUnmarkedForBlanks) {
  // The config is saved first, so that LoadSettings later reads back what HighlightBackToMainPath
  // stored.
  ASSERT_TRUE(SaveConfig());
  ui::Control* back = TCC::BackToLastMainPathButton();
  Gate().Open();
  struct TCase {
    std::string Path;
    bool Marked;
  } cases[] = {{"/music/old", true}, {"   ", false}, {"  /x ", true}, {"", false}, {"\t ", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("\"" + c.Path + "\"");
    THighlight::HighlightBackToMainPath(c.Path);
    EXPECT_EQ(AppState.sLastMainPath, c.Path);
    EXPECT_EQ(HintOf(back), c.Path);
    // The mark may change only after the call returns, so it is waited for.
    EXPECT_TRUE(WaitUntil([&] { return Marked(back) == c.Marked; }));
    AppState.sLastMainPath = "changed";
    LoadSettings();
    EXPECT_EQ(AppState.sLastMainPath, c.Path) << "saved at once, blanks included";
    FinishWorkers();
  }
}

TEST_F(HighlightTest, SetHighlightsBringsEveryIndicatorInLineWithTheState) {
  // The config is saved first, as in the back-button test.
  ASSERT_TRUE(SaveConfig());
  ui::Control* back = TCC::BackToLastMainPathButton();
  ui::Control* corner = TCC::BottomLeftArea();
  SetsOfPaths[2].sBottomLeftPath = "/target";
  AppState.btSetOfPathNumber = 2;
  AppState.btCopyMode = 1;
  AppState.bMarkModeOn = true;
  AppState.bDuplicateModeOn = true;
  AppState.sLastMainPath = "/music";
  TCC::SetMark(corner, true);
  // SetHighlights is expected to bring the indicators in line with the state: set 2 marks its
  // button, copy mode 1 marks the copy button, and the marked bottom-left corner takes its hint
  // from set 2's bottom-left folder.
  TControlFunctions::SetHighlights();
  EXPECT_TRUE(WaitUntil([&] { return Marked(back); }));
  FinishWorkers();
  EXPECT_TRUE(Marked(TCC::SetOfPathsButton2()));
  EXPECT_TRUE(Marked(TCC::CopyModeButton()));
  EXPECT_FALSE(Marked(TCC::MoveModeButton()));
  EXPECT_TRUE(Marked(TCC::MarkModeButton()));
  EXPECT_TRUE(Marked(TCC::DuplicateModeButton()));
  EXPECT_TRUE(Marked(corner));
  EXPECT_EQ(HintOf(corner), "/target");

  // Only blanks in the last main path: the back button loses its mark.
  AppState.sLastMainPath = "    ";
  TControlFunctions::SetHighlights();
  EXPECT_TRUE(WaitUntil([&] { return !Marked(back); }));
  EXPECT_TRUE(Marked(corner));
}

TEST_F(HighlightTest, HintTableOfTheButtons) {
  AppState.sLastMainPath = "/music/last";
  // The back button's hint is expected to be the last main path itself, not a fixed text.
  TControlFunctions::SetHints();
  // Each button found by its own accessor, so that a hint on the wrong block shows.
  const std::pair<ui::Control*, std::string> hints[] = {
      {TCC::CloseButton(), "Close"},
      {TCC::RolldownButton(), "Rolldown"},
      {TCC::BackToLastMainPathButton(), "/music/last"},
      {TCC::ChangeViewButton(), "Change view"},
      {TCC::CopyModeButton(), "Copy mode"},
      {TCC::MoveModeButton(), "Move mode"},
      {TCC::MarkModeButton(), "Mark mode"},
      {TCC::DuplicateModeButton(), "Duplicate mode"},
      {TCC::SoundButton(), "Sound/Mute"},
  };
  for (const auto& [button, text] : hints) {
    ASSERT_NE(button, nullptr) << text;
    EXPECT_EQ(HintOf(button), text) << button->Name();
  }
  ui::Control* const sets[] = {TCC::SetOfPathsButton1(), TCC::SetOfPathsButton2(),
                               TCC::SetOfPathsButton3(), TCC::SetOfPathsButton4()};
  // Each of the four set buttons has the same text followed by its number.
  for (int number = 1; number <= 4; ++number)
    EXPECT_EQ(QString::fromStdString(HintOf(sets[number - 1])),
              QString("Set of target folders ") + QChar(0x2116) + QString::number(number));
  // The sign is U+2116 itself, not a look-alike.
  EXPECT_EQ(QString::fromStdString(HintOf(TCC::SetOfPathsButton3())),
            QString("Set of target folders ") + QChar(0x2116) + "3");
  EXPECT_EQ(HintWindowOf(TCC::PlayButton()), nullptr) << "play has no hint";
}

TEST_F(HighlightTest, CallsFromAnotherThreadReachTheControls) {
  Gate().Open();
  ui::Control* corner = TCC::TopLeftArea();
  ui::Control* marked = nullptr;
  // All these calls run on a worker. The tones, the copy-mode and set marks and the hints are
  // checked as soon as it returns, while the corner mark and the back button are waited for or
  // checked after the workers finish.
  OnWorker([&] {
    THighlight::Highlight(corner, hltMark);
    THighlight::Highlight(TCC::BottomLeftArea(), hltMoved);
    THighlight::HighlightCopyMode(1);
    THighlight::HighlightSetOfPath(3);
    THighlight::HighlightBackToMainPath("/from/worker");
    TControlFunctions::SetHints();
  });
  EXPECT_EQ(Tones(), (std::vector<TTone>{{500, 200}, {500, 200}}));
  EXPECT_TRUE(Marked(TCC::CopyModeButton()));
  EXPECT_TRUE(Marked(TCC::SetOfPathsButton3()));
  EXPECT_EQ(HintOf(TCC::CloseButton()), "Close");
  EXPECT_TRUE(WaitUntil([&] { return Marked(corner); }));
  // The marked control is also read from a worker, to check that this query works off the main
  // thread.
  OnWorker([&] { marked = TControlFunctions::GetMarkedLeafControl(); });
  EXPECT_EQ(marked, corner);
  FinishWorkers();
  EXPECT_TRUE(Marked(TCC::BackToLastMainPathButton()));
}

}  // namespace
}  // namespace tunesorter::testing
