#include "playback/MediaCompositionTrackingThread.h"

#include <algorithm>
#include <mutex>

#include "framework/Logger.h"
#include "platform/media/MediaPlayer.h"
#include "playback/PlayControl.h"

namespace tunesorter {

namespace {
std::mutex gActionLock;
TMediaCompositionTrackingThread::TNextTrackAction& NextTrackAction() {
  static TMediaCompositionTrackingThread::TNextTrackAction action;
  return action;
}

constexpr int kPollMs = 100;
constexpr int kIdleMs = 1000;
constexpr int64_t kTicksPerMs = 10000;  // media times count 100 ns
constexpr int64_t kEndMarginMs = 5;
}  // namespace

void TMediaCompositionTrackingThread::SetNextTrackAction(TNextTrackAction AAction) {
  std::lock_guard lock(gActionLock);
  NextTrackAction() = std::move(AAction);
}

TMediaCompositionTrackingThread::TMediaCompositionTrackingThread(MediaPlayer* AMedia)
    : TBaseThread(true, "TMediaCompositionTrackingThread"), fMedia(AMedia) {}

TMediaCompositionTrackingThread::~TMediaCompositionTrackingThread() {
  Stop();
}

void TMediaCompositionTrackingThread::Stop() {
  Terminate();
  fWake.SetEvent();
  StopAndJoin();
}

void TMediaCompositionTrackingThread::Wake() {
  fWake.SetEvent();
}

void TMediaCompositionTrackingThread::Pause(int AMilliseconds) {
  fWake.WaitFor(AMilliseconds);
  fWake.ResetEvent();
}

void TMediaCompositionTrackingThread::Execute() {
  std::string seenPlaying;  // the file last seen with its position below its length
  // Passing the hold point once marks the tracker as running, so that a first psPlay that
  // waits for it to run does not wait for a hold that was never requested.
  HoldPoint();
  while (!Terminated()) {
    const MediaSnapshot now = fMedia->Snapshot();
    int pause = kPollMs;
    if (now.CurrentTime < now.Duration) {
      seenPlaying = now.FileName;
      // Nothing can end before the rest of the file has played: a seek or a new file wakes
      // the tracker, so it sleeps until the end is due, up to a second.
      const int64_t restMs = (now.Duration - now.CurrentTime) / kTicksPerMs + kEndMarginMs;
      pause = static_cast<int>(std::clamp<int64_t>(restMs, kPollMs, kIdleMs));
    } else if (now.Duration <= 0) {
      Pause(kIdleMs);
    } else if (now.FileName == seenPlaying) {
      seenPlaying.clear();
      DoHold();
      TLogger::AddLog("TMediaCompositionTrackingThread.Execute before NextTrackClickDetected", 0);
      TNextTrackAction action;
      {
        std::lock_guard lock(gActionLock);
        action = NextTrackAction();
      }
      // A file that an error ended counts towards a round in which nothing could be played;
      // after a whole round of those, playing stops instead of going on.
      if (action) {
        Thread::Queue([action = std::move(action), failed = now.Failed] {
          if (TControlFunctions::ContinueAfterTrackEnd(failed)) action();
        });
      }
      TLogger::AddLog("TMediaCompositionTrackingThread.Execute after NextTrackClickDetected", 0);
      HoldPoint();
    }
    if (Terminated()) break;
    if (IsHoldRequested())
      HoldPoint();
    else
      Pause(pause);
  }
}

}  // namespace tunesorter
