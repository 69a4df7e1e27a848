#pragma once
// A copy of the current composition and the volume that any thread may read without waiting
// for the main thread.
//
// AppState.sComposition and AppState.sgVolume are plain fields, written on the main thread
// (and by the folder opening in its turn). The code that changes them calls PublishPlayerState
// afterwards, on the thread that changed them, which copies both under a lock; the remote
// control's connection threads read the copy. The remote control also publishes when its
// listener is switched on, so the values loaded from the settings are there from the start.
//
// Threading: PublishPlayerState on the thread that writes the two fields; ReadPublishedState
// on any thread.

#include <string>

namespace tunesorter {

struct TPublishedState {
  std::string sComposition;
  float sgVolume = 0.0f;
};

// Copies AppState.sComposition and AppState.sgVolume.
void PublishPlayerState();
// The copy last published (empty and 0 before the first).
TPublishedState ReadPublishedState();

}  // namespace tunesorter
