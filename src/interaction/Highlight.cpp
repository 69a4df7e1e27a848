/*
 * Gives the player's visible and audible feedback on the block controls of the active window.
 * Highlight plays the sound on the calling thread, then starts two free-on-terminate workers on
 * the active window's thread factory, on the main thread. The effect worker queues each change to
 * the control on the main thread, finding the control again by serial. The reordering worker waits
 * until the first change is queued, then queues the lighted, marked and play blocks to the front.
 * The mode, set and back-button operations store AppState first, then update the controls
 * synchronously on the main thread.
 */
#include "interaction/Highlight.h"

#include <functional>
#include <memory>
#include <mutex>

#include "app/AppState.h"
#include "app/Settings.h"
#include "framework/ThreadFactory.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "interaction/TargetPaths.h"
#include "platform/MainThread.h"
#include "platform/ScopeExit.h"
#include "platform/Sync.h"
#include "platform/ui/Text.h"
#include "playback/StringFunctions.h"
#include "playback/Voice.h"
#include "views/ColorScheme.h"
#include "views/HintWindow.h"

namespace tunesorter {

namespace {

using TCC = TControlsCollection;

// One step is kFlashStepMs, so a short flash lasts 200 × 10 ms = 2 s and a long one 400 × 10 ms =
// 4 s.
constexpr uint16_t kShortFlashSteps = 200;
constexpr uint16_t kLongFlashSteps = 400;
constexpr int kFlashStepMs = 10;

// The control of ABlock in the active window, or none. Main thread only.
ui::Control* ActiveBlock(int ABlock) {
  ui::Form* window = TCC::ActiveFormOrNone();
  return window ? TCC::BlockControl(ABlock, window) : nullptr;
}

// Main thread only.
ui::Control* MarkedCornerNow() {
  // The corner ids must run contiguously from kTopLeftArea to kBottomRightArea; the first corner
  // whose mark effect is on wins.
  for (int id = block::kTopLeftArea; id <= block::kBottomRightArea; ++id) {
    ui::Control* corner = ActiveBlock(id);
    if (TCC::IsEffectEnabled(corner, TCC::geMark)) return corner;
  }
  return nullptr;
}

// A highlight refers to its control by serial: a control destroyed before a queued change
// runs is then simply not found. Main thread only.
ui::Control* LiveControl(uint64_t ASerial) {
  // Serial 0 stands for "no control" (Highlight passes 0 for a null control), so no lookup is
  // made.
  return ASerial != 0 ? ui::Control::FromSerial(ASerial) : nullptr;
}

std::mutex gFlashStepLock;
std::function<void(uint16_t)> gFlashStepProc;

// Returns a copy taken under the lock, so a flash keeps the procedure it started with even if
// SetFlashStepProc replaces it meanwhile.
std::function<void(uint16_t)> FlashStepProc() {
  std::lock_guard lock(gFlashStepLock);
  return gFlashStepProc;
}

// What one highlight shares between its effect worker and its reordering worker.
struct THighlightContext {
  uint64_t ControlSerial = 0;
  uint16_t Steps = 0;  // flash steps left; the effect worker alone counts them
  // Set once the effect's first change is queued, so that the reordering queued after it
  // sees the control lit or marked.
  ManualResetEvent EffectQueued;
};
using TContextRef = std::shared_ptr<THighlightContext>;

// Only the serial is captured, not the pointer: the change runs only if the control still exists
// when the main thread reaches it.
void QueueChange(const TContextRef& AContext, std::function<void(ui::Control*)> AChange) {
  MainThread::Queue([serial = AContext->ControlSerial, change = std::move(AChange)] {
    if (ui::Control* control = LiveControl(serial)) change(control);
  });
}

// Lighter off, and the focus shadow as the cursor says.
void EndLight(ui::Control* AControl) {
  TCC::SetLighter(AControl, LighterColor(), false);
  TCC::SetFocusShadow(AControl, TCC::IsCursorOverControl(AControl));
}

void Flash(TThreadExt* AThread, const TContextRef& AContext, ui::Color (*AColor)(),
           uint16_t ASteps) {
  QueueChange(AContext, [AColor](ui::Control* AControl) {
    TCC::SetFocusShadow(AControl, false);
    TCC::SetLighter(AControl, AColor(), true);
  });
  // Set right after the light-on change is queued and before the counting, so the reordering can
  // run during the flash and land behind the light-on change in the main queue.
  AContext->EffectQueued.SetEvent();
  const std::function<void(uint16_t)> step = FlashStepProc();
  // A window closes only when its workers have ended: stop counting as soon as asked.
  for (AContext->Steps = ASteps; AContext->Steps > 0 && !AThread->Terminated(); --AContext->Steps) {
    if (step)
      step(AContext->Steps);
    else
      Thread::Sleep(kFlashStepMs);
  }
  // Queued even after an early stop, so a terminated flash still switches its light off.
  QueueChange(AContext, EndLight);
}

void RunEffect(TThreadExt* AThread, const TContextRef& AContext, THighlightType AType) {
  switch (AType) {
    case hltSuccess:
      Flash(AThread, AContext, LighterColor, kShortFlashSteps);
      break;
    case hltMark:
      QueueChange(AContext, [](ui::Control* AControl) { TCC::SetMark(AControl, true); });
      break;
    case hltUnMark:
      QueueChange(AContext, [](ui::Control* AControl) { TCC::SetMark(AControl, false); });
      break;
    case hltMoved:
    case hltCopied:
      Flash(AThread, AContext, LighterColor, kLongFlashSteps);
      break;
    // No end change is queued: the blank light stays until a later highlight, such as hltOff or a
    // flash's EndLight, removes it.
    case hltBlank:
      QueueChange(AContext, [](ui::Control* AControl) {
        TCC::SetFocusShadow(AControl, false);
        TCC::SetLighter(AControl, BlankColor(), true);
      });
      break;
    case hltCantExecute:
      Flash(AThread, AContext, CannotExecuteColor, kShortFlashSteps);
      break;
    case hltOff:
      QueueChange(AContext, [](ui::Control* AControl) {
        TCC::SetMark(AControl, false);
        EndLight(AControl);
      });
      break;
  }
}

// The order decides the stacking: each call brings its controls above the earlier ones, so play
// ends above marked, and marked above lighted.
void Reorder() {
  ui::Form* window = TCC::ActiveFormOrNone();
  if (window == nullptr) return;
  TCC::BringLightedToFront(window);
  TCC::BringMarkedToFront(window);
  if (ui::Control* play = TCC::BlockControl(block::kPlay, window)) play->BringToFront();
}

// Starts the effect worker and the reordering worker on the active window's factory.
// Main thread only (the window list is the main thread's).
void StartHighlightWorkers(uint64_t AControlSerial, THighlightType AType) {
  // With no active window neither worker starts, and nothing is reordered.
  if (TCC::ActiveFormOrNone() == nullptr) return;
  TThreadFactory& factory = TCC::ActiveThreadFactory();
  auto context = std::make_shared<THighlightContext>();
  context->ControlSerial = AControlSerial;
  // A type past hltOff gets no effect worker; the event is set at once so that the reordering
  // still runs.
  if (AType <= hltOff) {
    factory.CreateFreeOnTerminateThread(
        [context, AType](TThreadExt* AThread) {
          // Released however the effect ends, so that the reordering never waits for ever.
          ScopeExit release([&context] { context->EffectQueued.SetEvent(); });
          RunEffect(AThread, context, AType);
        },
        false);
  } else {
    context->EffectQueued.SetEvent();
  }
  factory.CreateFreeOnTerminateThread(
      [context](TThreadExt* AThread) {
        // Polls every 50 ms; the reordering is queued both when the effect is queued and when
        // termination is asked.
        while (!context->EffectQueued.WaitFor(50) && !AThread->Terminated()) {
        }
        MainThread::Queue(Reorder);
      },
      false);
}

}  // namespace

void THighlight::Highlight(ui::Control* AControl, THighlightType AHighlightType) {
  if (AHighlightType == hltMoved || AHighlightType == hltCopied)
    Say(SAY_MOVED, true);
  else if (AHighlightType == hltCantExecute)
    Say(SAY_CANT_EXECUTE, false);
  const uint64_t serial = AControl != nullptr ? AControl->Serial() : 0;
  // On the main thread the workers start before returning; elsewhere their start is queued and
  // this returns without waiting.
  if (MainThread::IsMainThread())
    StartHighlightWorkers(serial, AHighlightType);
  else
    MainThread::Queue([serial, AHighlightType] { StartHighlightWorkers(serial, AHighlightType); });
}

void THighlight::SetFlashStepProc(std::function<void(uint16_t AStepsLeft)> AProc) {
  std::lock_guard lock(gFlashStepLock);
  gFlashStepProc = std::move(AProc);
}

void THighlight::HighlightSetOfPath(uint8_t ANumber) {
  // An out-of-range number changes nothing: no prompt and no stored number.
  if (ANumber >= kSetsOfPathsCount) return;  // there are five sets: nothing to select
  // The prompt is an offset from SAY_SET_OF_PATHS_0; for example, set 3 plays SAY_SET_OF_PATHS_0 +
  // 3.
  Say(static_cast<uint8_t>(SAY_SET_OF_PATHS_0 + ANumber), false);
  MainThread::Synchronize([ANumber] {
    ui::Form* window = TCC::ActiveFormOrNone();
    for (int id = block::kSetOfPaths1; id <= block::kSetOfPaths4; ++id)
      TCC::SetMark(ActiveBlock(id), false);
    // Stored before the window check, so the number is kept even when no window is shown.
    AppState.btSetOfPathNumber = ANumber;
    if (window == nullptr) return;
    // Marks the control named by the number; for example, ANumber 2 marks "ccSetOfPathsNumber2".
    TCC::SetMark(TCC::FindControlDeep(window, "ccSetOfPathsNumber" + std::to_string(ANumber)),
                 true);
    const TSetOfPaths& set = SetsOfPaths[ANumber];
    for (int id = block::kTopLeftArea; id <= block::kBottomRightArea; ++id) {
      const std::string area = TCC::MainControlName(id);  // the same in both windows
      // A pointer to member picked by the corner name selects that corner's path field in the set.
      const std::string& path = set.*TargetPathField(area);
      if (auto* label =
              dynamic_cast<ui::Label*>(TCC::FindControlDeep(window, TargetPathLabelName(area))))
        label->SetText(path);
      SetHint(TCC::BlockControl(id, window), path);
    }
  });
}

void THighlight::HighlightCopyMode(uint8_t AMode) {
  AppState.btCopyMode = AMode;
  // The mode is already stored, so a value above 2 is kept but neither announced nor shown.
  if (AMode > 2) return;
  Say(AMode == 1 ? SAY_COPY_MODE_ON : AMode == 2 ? SAY_MOVE_MODE_ON : SAY_MOVING_OFF, false);
  MainThread::Synchronize([AMode] {
    // Both buttons are set on each call, so at most one of copy and move is marked.
    TCC::SetMark(ActiveBlock(block::kCopyMode), AMode == 1);
    TCC::SetMark(ActiveBlock(block::kMoveMode), AMode == 2);
    // Highlight runs on the main thread here, so its workers start directly.
    if (AMode == 0) Highlight(MarkedCornerNow(), hltOff);
  });
}

void THighlight::HighlightMarkMode(bool AOn) {
  AppState.bMarkModeOn = AOn;
  Say(AOn ? SAY_MARK_MODE_ON : SAY_MARK_MODE_OFF, false);
  MainThread::Synchronize([AOn] {
    TCC::SetMark(ActiveBlock(block::kMarkMode), AOn);
    if (!AOn) Highlight(MarkedCornerNow(), hltOff);
  });
}

void THighlight::HighlightDuplicateMode(bool AOn) {
  // The old value is kept so that the corner unmark and the sound happen only on a real change;
  // the button mark is always refreshed.
  const bool old = AppState.bDuplicateModeOn;
  AppState.bDuplicateModeOn = AOn;
  MainThread::Synchronize([AOn, changed = old != AOn] {
    TCC::SetMark(ActiveBlock(block::kDuplicateMode), AOn);
    if (changed) Highlight(MarkedCornerNow(), hltOff);
  });
  if (old != AOn) Say(AOn ? SAY_DUPLICATES_MODE_ON : SAY_DUPLICATES_MODE_OFF, false);
}

void THighlight::HighlightBackToMainPath(const std::string& ALastMainPath) {
  AppState.sLastMainPath = ALastMainPath;
  // The value is stored and saved before any control changes.
  SaveLastMainPath();
  MainThread::Synchronize([ALastMainPath] {
    ui::Control* back = ActiveBlock(block::kBackToLastMainPath);
    SetHint(back, ALastMainPath);
    // A path that is empty after trimming unmarks the button; any other path marks it.
    Highlight(back, TStringFunctions::Trim(ALastMainPath).empty() ? hltUnMark : hltMark);
  });
}

ui::Control* TControlFunctions::GetMarkedLeafControl() {
  ui::Control* marked = nullptr;
  // Waits for the main thread, so the caller must not hold a lock that the main thread may wait
  // for.
  MainThread::Synchronize([&marked] { marked = MarkedCornerNow(); });
  return marked;
}

void TControlFunctions::SetHighlights() {
  THighlight::HighlightSetOfPath(AppState.btSetOfPathNumber);
  THighlight::HighlightCopyMode(AppState.btCopyMode);
  THighlight::HighlightMarkMode(AppState.bMarkModeOn);
  THighlight::HighlightDuplicateMode(AppState.bDuplicateModeOn);
  // Re-highlights the corner already marked, so it gets a fresh effect and reordering.
  THighlight::Highlight(GetMarkedLeafControl(), hltMark);
  // The copy keeps the argument separate from the AppState field that HighlightBackToMainPath
  // assigns.
  const std::string lastMainPath = AppState.sLastMainPath;
  THighlight::HighlightBackToMainPath(lastMainPath);
}

void TControlFunctions::SetHints() {
  struct THintOfBlock {
    int Block;
    const char* Text;
  };
  // "\xE2\x84\x96" is the numero sign U+2116 in UTF-8.
  static constexpr THintOfBlock kHints[] = {
      {block::kChangeView, "Change view"},
      {block::kMarkMode, "Mark mode"},
      {block::kDuplicateMode, "Duplicate mode"},
      {block::kCopyMode, "Copy mode"},
      {block::kMoveMode, "Move mode"},
      {block::kClose, "Close"},
      {block::kRolldown, "Rolldown"},
      {block::kSetOfPaths1,
       "Set of target folders \xE2\x84\x96"
       "1"},
      {block::kSetOfPaths2,
       "Set of target folders \xE2\x84\x96"
       "2"},
      {block::kSetOfPaths3,
       "Set of target folders \xE2\x84\x96"
       "3"},
      {block::kSetOfPaths4,
       "Set of target folders \xE2\x84\x96"
       "4"},
      {block::kSound, "Sound/Mute"},
  };
  const std::string lastMainPath = AppState.sLastMainPath;
  // Capturing by reference works because Synchronize returns only after the lambda has run.
  MainThread::Synchronize([&lastMainPath] {
    // With no active window no hint is set.
    if (TCC::ActiveFormOrNone() == nullptr) return;
    for (const THintOfBlock& hint : kHints) SetHint(ActiveBlock(hint.Block), hint.Text);
    SetHint(ActiveBlock(block::kBackToLastMainPath), lastMainPath);
  });
}

}  // namespace tunesorter
