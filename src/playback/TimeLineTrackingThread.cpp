#include "playback/TimeLineTrackingThread.h"

#include <algorithm>
#include <mutex>

#include "app/AppState.h"
#include "framework/Logger.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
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

// A position read just before a change is due wakes a little after it: the player's clock
// then has passed it.
constexpr int64_t kWakeMargin = kTicksPerSecond / 200;  // 5 ms

// The caret update of a tracker, on the main thread. It carries its values, not the tracker,
// which may be gone when it runs; a window that has gone meanwhile is not touched.
void UpdateCaret(ui::Form* AForm, ui::Control* ACaret, ui::Control* ALabel, float ACaretX,
                 const std::string& AText) {
  if (!FormExists(AForm)) return;
  if (ACaret) ACaret->SetX(ACaretX);
  if (auto* label = dynamic_cast<ui::Label*>(ALabel)) label->SetText(AText);
}

TTimeLineTrackingThread* ActiveTracker() {
  if (TTimeLineTrackingThread* playList = PlayListTimeLineTracker.load()) return playList;
  return MainTimeLineTracker.load();
}

// Trackers are freed on the main thread only. Another thread finds a tracker through the two
// references and uses it while holding this lock; StopTimeLineTracker clears the references
// under it, so once it has had the lock no other thread is using the tracker and none can find
// it again. The main thread itself needs no lock to use one, and never waits on a tracker
// while holding it (a hold wait on the main thread serves queued calls, which may stop one).
std::mutex& TrackerUseLock() {
  static std::mutex lock;
  return lock;
}

template <class TUse>
void UseTrackers(TUse AUse) {
  if (MainThread::IsMainThread()) {
    AUse();
    return;
  }
  std::lock_guard lock(TrackerUseLock());
  AUse();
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
      fCaretWidth(AParentForm && AControl ? AControl->Width() : 0.0f),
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
  fWake.SetEvent();
}

void TTimeLineTrackingThread::Wake() {
  fWake.SetEvent();
}

void TTimeLineTrackingThread::Pause(int AMilliseconds) {
  fWake.WaitFor(AMilliseconds);
  fWake.ResetEvent();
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
    int sleep = kLongestSleepMs;  // nothing plays: a look once a second, or when woken
    const std::string file = fMedia ? fMedia->FileName() : std::string();
    if (!file.empty() && GetPlayState() == psPlay) {
      const uint8_t direction = RewindDirection();
      Wind(direction);
      sleep = SleepValue();
      // One position query a pass: it is the costly read.
      const int64_t time = fMedia->CurrentTime();
      const int64_t duration = fMedia->Duration();
      if (time < duration) {
        TLogger::AddLog(LogPrefix() + " before RenderCaret {5FD2EE75-B81D-4A3E-AF34-464E27CEC789}",
                        0);
        const int64_t untilChange = RenderCaret(file, time, duration);
        TLogger::AddLog(LogPrefix() + " after RenderCaret {81BEF954-D72A-4540-AD8C-CD6B16F23149}",
                        0);
        // Playing on its own, the line shows nothing new before its next change is due.
        if (direction == kRewindNone && untilChange > 0) {
          const int64_t ms = (untilChange + kWakeMargin) / (kTicksPerSecond / 1000);
          sleep = static_cast<int>(
              std::clamp<int64_t>(ms, kPlayingSleepMs, kLongestSleepMs));
        }
      }
    }
    if (Terminated()) break;
    if (IsHoldRequested()) {
      HoldPoint();
      fShownFile.clear();
    } else {
      Pause(sleep);
    }
  }
}

void TTimeLineTrackingThread::Wind(uint8_t ADirection) {
  if (ADirection == kRewindNone) return;
  const int64_t now = fMedia->CurrentTime();
  const int64_t next = WindStep(now, fMedia->Duration(), ADirection);
  if (next != now) fMedia->SetCurrentTime(next);
}

int64_t TTimeLineTrackingThread::RenderCaret(const std::string& AFile, int64_t ATime,
                                             int64_t ADuration) {
  const int64_t time = ATime == 0 ? kStartPosition : ATime;
  if (fParentForm == nullptr || Terminated()) return 0;
  // A composition mounted between the reads gives a time of one file and a length of another.
  if (fMedia->FileName() != AFile) return 0;
  const float x = timeline::CaretPixelXForTime(time, ADuration, fTimeLinePositionX,
                                               fTimeLineWidth, fCaretWidth);
  std::string text = TStringFunctions::GetHumanTime(time, kTicksPerSecond);
  const int64_t untilChange = timeline::TimeToNextShownChange(
      time, ADuration, fTimeLinePositionX, fTimeLineWidth, fCaretWidth, kTicksPerSecond);
  // The same pixel and the same seconds as the last update: nothing to show.
  if (AFile == fShownFile && x == fShownX && text == fShownText) return untilChange;
  TLogger::AddLog("before " + fParentFormName + " RenderCaret Synchronize", 0);
  if (!IsHoldRequested()) {
    fShownFile = AFile;
    fShownX = x;
    fShownText = text;
    Thread::Queue([form = fParentForm, caret = fControl, label = fCurrentCompositionTimeControl,
                   x, text = std::move(text), file = AFile] {
      // Queued before a mount and run after it: the caret belongs to the new file now.
      if (Composition == nullptr || Composition->FileName() != file) return;
      UpdateCaret(form, caret, label, x, text);
    });
  }
  TLogger::AddLog("after " + fParentFormName + " RenderCaret Synchronize", 0);
  return untilChange;
}

void WakeTimeLineTrackers() {
  UseTrackers([] {
    if (TTimeLineTrackingThread* tracker = MainTimeLineTracker.load()) tracker->Wake();
    if (TTimeLineTrackingThread* tracker = PlayListTimeLineTracker.load()) tracker->Wake();
  });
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
  {
    std::lock_guard lock(TrackerUseLock());
    TTimeLineTrackingThread* expected = ATracker;
    MainTimeLineTracker.compare_exchange_strong(expected, nullptr);
    expected = ATracker;
    PlayListTimeLineTracker.compare_exchange_strong(expected, nullptr);
  }
  ATracker->Terminate();
  ATracker->Wake();
  ATracker->DoUnHold();
  if (ATracker->ThreadStarted()) ATracker->WaitFor();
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
  UseTrackers([] { HoldTracker(ActiveTracker()); });
}

void UnHoldTrackers() {
  UseTrackers([] { UnHoldTracker(ActiveTracker()); });
}

void HoldTracker(TTimeLineTrackingThread* ATimeLineTrackingThread) {
  if (ATimeLineTrackingThread == nullptr) return;
  ATimeLineTrackingThread->DoHold();
  ATimeLineTrackingThread->Wake();
  ATimeLineTrackingThread->WaitForKind(TBaseThread::kHeld, kHoldPollMs, kHoldSuspendedTimeOutMs);
}

void UnHoldTracker(TTimeLineTrackingThread* ATimeLineTrackingThread) {
  if (ATimeLineTrackingThread == nullptr) return;
  ATimeLineTrackingThread->DoUnHold();
  ATimeLineTrackingThread->WaitForKind(TBaseThread::kRunning, kHoldPollMs, kHoldSuspendedTimeOutMs);
}

void MountTrackersRewindDirection(uint8_t ARewindDirection) {
  UseTrackers([ARewindDirection] {
    if (TTimeLineTrackingThread* tracker = ActiveTracker())
      tracker->SetRewindDirection(ARewindDirection);
  });
}

}  // namespace TControlFunctions

}  // namespace tunesorter
