#include "playback/TimeLineTrackingThread.h"

#include <algorithm>
#include <mutex>

#include "app/AppState.h"
#include "framework/Logger.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "platform/ui/Form.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/StringFunctions.h"
#include "playback/TimeLineGeometry.h"

namespace tunesorter {

namespace {

constexpr int64_t kWindStep = kTicksPerSecond;  // one second of media per pass
constexpr uint32_t kHoldPollMs = 100;
constexpr uint32_t kHoldSuspendedTimeOutMs = 10000;

bool FormExists(const ui::Form* AForm) {
  const auto& forms = ui::Forms();
  return std::find(forms.begin(), forms.end(), AForm) != forms.end();
}

// The caret update of a tracker, on the main thread. It carries its values, not the tracker,
// which may be gone when it runs; a window that has gone meanwhile is not touched.
void UpdateCaret(ui::Form* AForm, ui::Control* ACaret, ui::Control* ALabel, int64_t ATime,
                 int64_t ADuration, float ALineWidth, float ALineX) {
  if (!FormExists(AForm)) return;
  if (ACaret)
    ACaret->SetX(timeline::CaretXForTime(ATime, ADuration, ALineX, ALineWidth, ACaret->Width()));
  if (auto* label = dynamic_cast<ui::Label*>(ALabel))
    label->SetText(TStringFunctions::GetHumanTime(ATime, kTicksPerSecond));
}

TTimeLineTrackingThread* ActiveTracker() {
  if (TTimeLineTrackingThread* playList = PlayListTimeLineTracker.load()) return playList;
  return MainTimeLineTracker.load();
}

}  // namespace

std::atomic<TTimeLineTrackingThread*> MainTimeLineTracker{nullptr};
std::atomic<TTimeLineTrackingThread*> PlayListTimeLineTracker{nullptr};

int64_t WindStep(int64_t ACurrentTime, int64_t ADuration, uint8_t ADirection) {
  switch (ADirection) {
    case TTimeLineTrackingThread::kRewindBackward:
      return ACurrentTime - kWindStep >= 0 ? ACurrentTime - kWindStep : ACurrentTime;
    case TTimeLineTrackingThread::kRewindForward:
      if (ADuration > 0 && ACurrentTime + kWindStep > ADuration) return ADuration;
      return ACurrentTime + kWindStep;
    default:
      return ACurrentTime;
  }
}

TTimeLineTrackingThread::TTimeLineTrackingThread(TComposition* AMedia, ui::Form* AParentForm,
                                                 ui::Control* AControl,
                                                 ui::Control* ACurrentCompositionTimeControl,
                                                 float ATimeLineWidth, float ATimeLinePositionX,
                                                 std::string AThreadName)
    : TBaseThread(true, AThreadName),
      fMedia(AParentForm ? AMedia : nullptr),
      fParentForm(AParentForm),
      fControl(AParentForm ? AControl : nullptr),
      fCurrentCompositionTimeControl(AParentForm ? ACurrentCompositionTimeControl : nullptr),
      fTimeLineWidth(AParentForm ? ATimeLineWidth : 0.0f),
      fTimeLinePositionX(AParentForm ? ATimeLinePositionX : 0.0f),
      fThreadName(std::move(AThreadName)),
      fParentFormName(AParentForm ? AParentForm->Name() : std::string()) {}

TTimeLineTrackingThread::~TTimeLineTrackingThread() {
  StopAndJoin();
}

bool TTimeLineTrackingThread::ThreadStarted() const {
  std::lock_guard lock(fFieldAccessCriticalSection);
  return fThreadStarted;
}

uint8_t TTimeLineTrackingThread::RewindDirection() const {
  std::lock_guard lock(fFieldAccessCriticalSection);
  return fRewindDirection;
}

uint8_t TTimeLineTrackingThread::SleepValue() const {
  std::lock_guard lock(fFieldAccessCriticalSection);
  return fSleepValue;
}

void TTimeLineTrackingThread::SetRewindDirection(uint8_t ADirection) {
  std::lock_guard lock(fFieldAccessCriticalSection);
  fRewindDirection = ADirection;
  fSleepValue = ADirection == kRewindNone ? kPlayingSleepMs : kWindingSleepMs;
}

std::string TTimeLineTrackingThread::LogPrefix() const {
  return fParentFormName + "TTimeLineTrackingThread.Execute (" + fThreadName + ")";
}

void TTimeLineTrackingThread::Execute() {
  {
    std::lock_guard lock(fFieldAccessCriticalSection);
    fThreadStarted = true;
  }
  // Passing the hold point once marks the tracker as running, so that a release waiting for
  // it to run does not wait for a hold that was never requested.
  HoldPoint();
  while (!Terminated()) {
    if (fMedia && !fMedia->FileName().empty() && GetPlayState() == psPlay) {
      Wind(RewindDirection());
      if (fMedia->CurrentTime() < fMedia->Duration()) {
        TLogger::AddLog(LogPrefix() + " before RenderCaret {5FD2EE75-B81D-4A3E-AF34-464E27CEC789}",
                        0);
        RenderCaret();
        TLogger::AddLog(LogPrefix() + " after RenderCaret {81BEF954-D72A-4540-AD8C-CD6B16F23149}",
                        0);
      }
    }
    if (Terminated()) break;
    if (IsHoldRequested())
      HoldPoint();
    else
      Thread::Sleep(SleepValue());
  }
}

void TTimeLineTrackingThread::Wind(uint8_t ADirection) {
  if (ADirection == kRewindNone) return;
  const int64_t now = fMedia->CurrentTime();
  const int64_t next = WindStep(now, fMedia->Duration(), ADirection);
  if (next != now) fMedia->SetCurrentTime(next);
}

void TTimeLineTrackingThread::RenderCaret() {
  const std::string file = fMedia->FileName();
  int64_t time = fMedia->CurrentTime();
  if (time == 0) time = kStartPosition;
  if (fParentForm == nullptr || Terminated()) return;
  const int64_t duration = fMedia->Duration();
  // A composition mounted between the reads gives a time of one file and a length of another.
  if (fMedia->FileName() != file) return;
  TLogger::AddLog("before " + fParentFormName + " RenderCaret Synchronize", 0);
  if (!IsHoldRequested()) {
    Thread::Queue([form = fParentForm, caret = fControl, label = fCurrentCompositionTimeControl,
                   time, duration, width = fTimeLineWidth, x = fTimeLinePositionX, file] {
      // Queued before a mount and run after it: the caret belongs to the new file now.
      if (Composition == nullptr || Composition->FileName() != file) return;
      UpdateCaret(form, caret, label, time, duration, width, x);
    });
  }
  TLogger::AddLog("after " + fParentFormName + " RenderCaret Synchronize", 0);
}

void CreateTimeLineTracker() {
  ui::Form* window = TControlsCollection::ActiveForm();
  const bool playList = window->Name() == TControlsCollection::kPlayListWindowName;
  std::atomic<TTimeLineTrackingThread*>& reference =
      playList ? PlayListTimeLineTracker : MainTimeLineTracker;
  // A second tracker on the same window would fight the first for the caret.
  StopTimeLineTracker(reference.load());
  ui::Control* line = TControlsCollection::BlockControl(block::kTimeLine, window);
  reference = Thread::New<TTimeLineTrackingThread>(
      Composition, window, TControlsCollection::BlockControl(block::kTimeLineCaret, window),
      TControlsCollection::BlockControl(block::kCurrentTimeLabel, window),
      line ? line->Width() : 0.0f, line ? line->X() : 0.0f,
      playList ? TTimeLineTrackingThread::kPlayListThreadName
               : TTimeLineTrackingThread::kMainThreadName);
}

void StopTimeLineTracker(TTimeLineTrackingThread* ATracker) {
  if (ATracker == nullptr) return;
  ATracker->Terminate();
  ATracker->DoUnHold();
  if (ATracker->ThreadStarted()) ATracker->WaitFor();
  TTimeLineTrackingThread* expected = ATracker;
  MainTimeLineTracker.compare_exchange_strong(expected, nullptr);
  expected = ATracker;
  PlayListTimeLineTracker.compare_exchange_strong(expected, nullptr);
  delete ATracker;
}

void HoldTimeLineTracker(TTimeLineTrackingThread* ATracker) {
  TControlFunctions::HoldTracker(ATracker);
}

void UnHoldTimeLineTracker(TTimeLineTrackingThread* ATracker) {
  TControlFunctions::UnHoldTracker(ATracker);
}

namespace TControlFunctions {

void HoldTrackers() {
  HoldTracker(ActiveTracker());
}

void UnHoldTrackers() {
  UnHoldTracker(ActiveTracker());
}

void HoldTracker(TTimeLineTrackingThread* ATimeLineTrackingThread) {
  if (ATimeLineTrackingThread == nullptr) return;
  ATimeLineTrackingThread->DoHold();
  ATimeLineTrackingThread->WaitForKind(TBaseThread::kHeld, kHoldPollMs, kHoldSuspendedTimeOutMs);
}

void UnHoldTracker(TTimeLineTrackingThread* ATimeLineTrackingThread) {
  if (ATimeLineTrackingThread == nullptr) return;
  ATimeLineTrackingThread->DoUnHold();
  ATimeLineTrackingThread->WaitForKind(TBaseThread::kRunning, kHoldPollMs, kHoldSuspendedTimeOutMs);
}

void MountTrackersRewindDirection(uint8_t ARewindDirection) {
  if (TTimeLineTrackingThread* tracker = ActiveTracker())
    tracker->SetRewindDirection(ARewindDirection);
}

}  // namespace TControlFunctions

}  // namespace tunesorter
