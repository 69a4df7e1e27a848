#pragma once
// Play control: the mount pipeline (sort the current composition, then mount the requested
// one), the play-state toggle, stepping through the play list with wrap-around, and the
// two-second skips. Every player operation goes through TMediaController; every play-state
// change through TSetStateThread::SetState.
//
// Threading: the actions may be called from any thread (the main thread for clicks, the
// parameter catcher for mailbox commands, the end-of-track tracker's queued call).
// TFunctions::MountComposition returns at once: the pipeline runs on a free-on-terminate
// worker of the active window's thread factory. The pipelines and the openings of folders take
// their turns in one line (playback/MountQueue.h): they run one at a time, in the order in
// which they were asked for.

#include <cstdint>
#include <functional>
#include <string>

#include "app/AppState.h"
#include "collection/MoveComposition.h"

namespace tunesorter {

namespace ui {
class Control;
}

namespace TFunctions {
// Starts the mount pipeline for AComposition (may be empty) and returns at once.
// AControl: the corner that was activated, or none (then the marked corner is used).
// The pipeline first sorts the current composition (moves, copies or marks it for the corner)
// and then mounts AComposition. The sorting applies only to the composition that was current
// when the pipeline was asked for: when another one has become current before the pipeline's
// turn (a second click on a corner while the first one was still being carried out), nothing
// is sorted. ASortCurrent false skips the sorting (an opening mounts its first composition).
void MountComposition(const std::string& AComposition, bool AGotoNext, ui::Control* AControl,
                      int64_t ACurrentTime, bool ASortCurrent = true);
// Runs AProc on the main thread in its turn of the mount line: at once when the line is empty
// (AProc has run when this returns), otherwise from a worker that waits for the turn and then
// hands AProc to the main thread (this returns at once). Main thread only. An exception of a
// deferred AProc goes to the main thread's unhandled-exception handler.
void RunInMountTurn(std::function<void()> AProc);
// Runs AWork on a worker of the active window's thread factory in its turn of the mount line
// (after every mount and opening asked for before it) and returns at once. Counted in
// MountPipelinesRunning until it ends. Any thread.
void RunWorkerInMountTurn(std::function<void()> AWork);
// The number of mount pipelines and deferred turns started and not yet ended (tests,
// benchmarks). Any thread.
int MountPipelinesRunning();
}  // namespace TFunctions

namespace TControlFunctions {

enum TMountCompositoinResult : uint8_t { mtNone = 0, mtMounted = 1, mtFail = 2 };

TMountCompositoinResult MountCompositionFinal(TMoveCompositoinResult AMoveCompositionResult,
                                              const std::string& AComposition, bool AGotoNext,
                                              int64_t ACurrentTime);
TMountCompositoinResult InstallComposition(const std::string& AComposition, int64_t ACurrentTime);
void MountCompositionResultProcessing(TMountCompositoinResult AMountCompositionResult);
// Toggles between playing and pausing (flashes the play control without a composition).
void ChangePlayState();

// Called on the main thread when a playing file has ended, before the next one is mounted;
// AFailed tells that an error ended it. Returns false, and stops playing (the state shows
// stopped), once every file of a whole round of the play list has failed in a row; a file that
// ends without an error starts the count again.
bool ContinueAfterTrackEnd(bool AFailed);
// Shows the tray menu's "Play" or "Pause" item for APlayState: psPlay hides "Play" and shows
// "Pause"; psStop and psPause show "Play" and hide "Pause". Any thread.
void IconMenuChange(TPlayState APlayState);

// The visibility of the tray menu's two items as IconMenuChange last set it.
struct TIconMenuItems {
  bool bPlayVisible = true;
  bool bPauseVisible = false;
  bool operator==(const TIconMenuItems&) const = default;
};
// Any thread.
TIconMenuItems IconMenuItems();
// The tray menu connects here: AHandler runs on the main thread with each IconMenuChange
// (IconMenuChange waits for it). Empty: nothing but the remembered items.
void SetIconMenuHandler(std::function<void(const TIconMenuItems&)> AHandler);
// Shut-down check: raises an assertion failure when a play-state or title worker is left.
void CheckThreadsFree();

}  // namespace TControlFunctions

// The composition after (before) AppState.sComposition in the play list, wrapping around;
// entries whose files vanished are removed on the way. Empty when there is none.
std::string GetNextComposition();
std::string GetPrevComposition();

// The actions behind clicks, keys, mailbox commands and the remote control.
void PlayClickDetected();
void NextTrackClickDetected();
void PrevTrackClickDetected();
// A corner target activated (click or key): the next composition is computed before the
// current one is sorted.
void TargetClickDetected(ui::Control* ATarget);
// A play-list row activated for the composition AComposition (full path).
void CompositionClickDetected(const std::string& AComposition);
void NextNSecondsClickDetected();
void PrevNSecondsClickDetected();

}  // namespace tunesorter
