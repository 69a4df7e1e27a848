#pragma once
// TMediaCompositionTrackingThread: notices the end of the file that the composition plays.
//
// While a file plays it looks at the player when the rest of the file is due to have played,
// at least every 100 ms and at most every second (every 1.1 s while nothing is loaded); the
// composition wakes it when a seek or a new file moves the end.
// When a file that it has seen playing (position below its length) reaches its end, it hands
// the next-track action to the main thread (queued, not waited for) once and parks itself at
// its hold point until the composition's next psPlay releases it. A file loaded at its end
// never counts as seen playing, so it never fires.
//
// The tracker reads the player directly (the player is thread-safe), never through the
// composition and its lock: the composition holds that lock while it waits for the tracker to
// park or resume.

#include <functional>
#include <string>

#include "framework/BaseThread.h"
#include "platform/Sync.h"

namespace tunesorter {

class MediaPlayer;

class TMediaCompositionTrackingThread final : public TBaseThread {
 public:
  using TNextTrackAction = std::function<void()>;

  // AMedia is owned by the composition and outlives the tracker. Started by Thread::New.
  explicit TMediaCompositionTrackingThread(MediaPlayer* AMedia);
  ~TMediaCompositionTrackingThread() override;

  // Asks the tracker to end, releases it and joins it. Called by the composition.
  void Stop();
  // Cuts short the tracker's current sleep (after a hold request, so it parks at once).
  void Wake();

  // The action queued when a playing file ends: NextTrackClickDetected once play control is
  // connected. Thread-safe; empty = nothing is queued.
  static void SetNextTrackAction(TNextTrackAction AAction);

 protected:
  void Execute() override;

 private:
  // Sleeps AMilliseconds or until Wake or Stop.
  void Pause(int AMilliseconds);

  MediaPlayer* fMedia;
  ManualResetEvent fWake;
};

}  // namespace tunesorter
