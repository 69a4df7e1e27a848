/*
 * Holds the program's single TComposition, reached through the global Composition and owned by
 * gOwnedComposition, and the wrapper's own methods. TComposition wraps a MediaPlayer, which may be
 * null if creation failed, and an end-of-track tracker thread that gets a raw pointer to that
 * player. Every access to the player happens under fFieldAccessCriticalSection. Seeking and
 * installing a file wake the tracker, so its planned sleep is dropped. Any state other than play
 * holds the tracker before the player stops; play releases the tracker only after playback has
 * started.
 */
#include "playback/Composition.h"

#include <memory>

#include "app/AppState.h"
#include "app/PublishedState.h"
#include "framework/Logger.h"
#include "playback/MediaCompositionTrackingThread.h"
#include "playback/MediaController.h"

namespace tunesorter {

TComposition* Composition = nullptr;

namespace {
std::unique_ptr<TComposition> gOwnedComposition;
}  // namespace

void CreateComposition() {
  // A second call keeps the existing composition.
  if (gOwnedComposition) return;
  gOwnedComposition = std::make_unique<TComposition>();
  Composition = gOwnedComposition.get();
}

void StoreCompositionPosition() {
  // After a stop the player's file is cleared, so nothing is stored then and the last saved
  // position stays.
  if (Composition == nullptr || Composition->FileName().empty()) return;
  AppState.iCurrentTime = Composition->CurrentTime();
  AppState.sgVolume = Composition->Volume();
  PublishPlayerState();
}

void FreeComposition() {
  if (!gOwnedComposition) return;
  // Stops through the controller while Composition still points at the object. The global is then
  // cleared before the object is destroyed, so it never points at a freed composition.
  TMediaController::SetState(Composition, psStop);
  Composition = nullptr;
  gOwnedComposition.reset();
}

namespace {
constexpr uint32_t kHoldPollMs = 100;
constexpr uint32_t kHoldTimeOutMs = 10000;
}  // namespace

TComposition::TComposition(const MediaPlayerOptions& AOptions) {
  try {
    fMedia = MediaPlayer::Create(AOptions);
  } catch (const MediaError& error) {
    // A failed player is logged and fMedia stays null; every later call then sees no player, and
    // Install returns false.
    TLogger::AddLog(std::string("TComposition.Create: ") + error.what(), 1);
  }
  // With no player the tracker is not needed: nothing can end.
  if (fMedia)
    fMediaCompositionTrackingThread = Thread::New<TMediaCompositionTrackingThread>(fMedia.get());
}

TComposition::~TComposition() {
  // Stops the player first, then the tracker. The tracker is stopped and deleted here, in the
  // destructor body, before the fMedia member (whose raw pointer the tracker holds) is destroyed.
  if (fMedia) {
    CriticalSectionLock lock(fFieldAccessCriticalSection);
    fMedia->Stop();
    fMedia->Clear();
  }
  if (fMediaCompositionTrackingThread) {
    fMediaCompositionTrackingThread->Stop();
    delete fMediaCompositionTrackingThread;
    fMediaCompositionTrackingThread = nullptr;
  }
}

bool TComposition::Install(const std::string& AComposition, int64_t ACurrentTime,
                           float ACurrentVolume) {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  if (!fMedia) return false;
  // A playing or paused file is stopped before another is loaded.
  if (fMedia->State() != MediaState::Stopped) fMedia->Stop();
  try {
    TLogger::AddLog("Before fMedia.FileName", 0);
    fMedia->SetFileName(AComposition);
    TLogger::AddLog("After fMedia.FileName", 0);
    fMedia->SetCurrentTime(ACurrentTime);
    fMedia->SetVolume(ACurrentVolume);
    // The end-of-track tracker's sleep was planned for the file played before.
    fMediaCompositionTrackingThread->Wake();
    return true;
  } catch (const MediaError& error) {
    TLogger::AddLog(std::string("TComposition.Install: ") + error.what(), 1);
    // Stops and clears after a failure, so no half-set file is left behind; FileName then reads
    // empty.
    fMedia->Stop();
    fMedia->Clear();
    return false;
  }
}

int64_t TComposition::Duration() {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  // With no player, Duration, CurrentTime and Volume read 0 and FileName reads an empty string.
  return fMedia ? fMedia->Duration() : 0;
}

std::string TComposition::FileName() {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  return fMedia ? fMedia->FileName() : std::string();
}

int64_t TComposition::CurrentTime() {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  return fMedia ? fMedia->CurrentTime() : 0;
}

void TComposition::SetCurrentTime(int64_t AValue) {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  if (!fMedia) return;
  fMedia->SetCurrentTime(AValue);
  fMediaCompositionTrackingThread->Wake();  // the end is due at another time now
}

float TComposition::Volume() {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  return fMedia ? fMedia->Volume() : 0.0f;
}

void TComposition::SetVolume(float AValue) {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  if (fMedia) fMedia->SetVolume(AValue);
}

TPlayState TComposition::PlayState() {
  CriticalSectionLock lock(fFieldAccessCriticalSection);
  return fPlayState;
}

void TComposition::HoldTracker() {
  // Wake is needed so a sleeping tracker sees the hold request now, not at the end of its sleep.
  // Both waits poll every 100 ms for up to 10 seconds.
  fMediaCompositionTrackingThread->DoHold();
  fMediaCompositionTrackingThread->Wake();
  fMediaCompositionTrackingThread->WaitForKind(TBaseThread::kHeld, kHoldPollMs, kHoldTimeOutMs);
}

void TComposition::UnHoldTracker() {
  fMediaCompositionTrackingThread->DoUnHold();
  fMediaCompositionTrackingThread->WaitForKind(TBaseThread::kRunning, kHoldPollMs, kHoldTimeOutMs);
}

void TComposition::SetPlayState(TPlayState AValue) {
  // The tracker is parked and resumed outside the lock: on the main thread that wait serves
  // queued calls, and one of them may itself wait for a thread that needs the lock (holding
  // the time-line tracker, which reads the position).
  bool hasMedia = false;
  {
    CriticalSectionLock lock(fFieldAccessCriticalSection);
    // The requested state is stored even when there is no player, so PlayState reports it.
    fPlayState = AValue;
    hasMedia = fMedia != nullptr;
  }
  if (!hasMedia) return;
  // Pause and stop hold the tracker before the player leaves play.
  if (AValue != psPlay) HoldTracker();
  {
    CriticalSectionLock lock(fFieldAccessCriticalSection);
    // Checks the player again, because the lock was released while holding the tracker.
    if (!fMedia) return;
    switch (AValue) {
      case psStop:
        fMedia->Stop();
        // Stop also clears the file; pause only stops and keeps it loaded.
        fMedia->Clear();
        break;
      case psPlay:
        fMedia->Play();
        break;
      case psPause:
        fMedia->Stop();
        break;
    }
  }
  // The tracker is released only once Play has been called, and outside the lock for the reason
  // given above.
  if (AValue == psPlay) UnHoldTracker();
}

}  // namespace tunesorter
