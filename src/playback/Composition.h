#pragma once
// TComposition: the application's single player.
//
// It owns the platform media player, guards every use of it with fFieldAccessCriticalSection,
// keeps the play state last set and owns the end-of-track tracker. Install and the play-state
// change are run on the main thread by TMediaController; the properties may be read and set
// from any thread (each access takes the lock).
//
// Lock order: fFieldAccessCriticalSection, then the player's own lock. The play-state change
// waits for the tracker to park or resume without holding fFieldAccessCriticalSection: that
// wait serves the main thread's queued calls, and they may wait for threads that take it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/AppState.h"
#include "platform/Sync.h"
#include "platform/media/MediaPlayer.h"

namespace tunesorter {

class TMediaCompositionTrackingThread;

class TComposition {
 public:
  // Creates the lock, the player and the tracker. When no player can be built the composition
  // works without one (an error line is logged): readers give 0 or empty, writers do nothing.
  explicit TComposition(const MediaPlayerOptions& AOptions = {});
  // Stops and unloads the player, stops and joins the tracker.
  ~TComposition();
  TComposition(const TComposition&) = delete;
  TComposition& operator=(const TComposition&) = delete;

  // Loads AComposition paused at ACurrentTime with ACurrentVolume, stopping a playing file
  // first. False when the file cannot be loaded; the player is then stopped and empty.
  // Called only through TMediaController::MountComposition (on the main thread).
  bool Install(const std::string& AComposition, int64_t ACurrentTime, float ACurrentVolume);

  int64_t Duration();
  std::string FileName();
  int64_t CurrentTime();
  void SetCurrentTime(int64_t AValue);
  float Volume();
  void SetVolume(float AValue);
  TPlayState PlayState();
  // psStop parks the tracker and unloads the file; psPause parks the tracker and pauses;
  // psPlay plays and releases the tracker. Called through TMediaController::SetState.
  void SetPlayState(TPlayState AValue);

  // For tests and diagnostics.
  TMediaCompositionTrackingThread* Tracker() const { return fMediaCompositionTrackingThread; }

 private:
  void HoldTracker();
  void UnHoldTracker();

  CriticalSection fFieldAccessCriticalSection;
  std::unique_ptr<MediaPlayer> fMedia;
  TMediaCompositionTrackingThread* fMediaCompositionTrackingThread = nullptr;
  TPlayState fPlayState = psStop;
};

// The one composition of the process: created by the start-up sequence, freed by shutdown
// (owned by this file; the pointer is null before and after).
extern TComposition* Composition;

// Start-up: creates Composition (does nothing when it exists). Main thread.
void CreateComposition();
// Shutdown: stops playback through the media controller (psStop) and frees Composition.
// Main thread.
void FreeComposition();
// Shutdown: the position and the volume of the loaded composition into AppState.iCurrentTime
// and AppState.sgVolume. While nothing is loaded (stopped, a failed mount, a main path that is
// gone) the player reads 0 for both, and AppState keeps the saved position and the user's
// volume instead. Main thread.
void StoreCompositionPosition();

}  // namespace tunesorter
