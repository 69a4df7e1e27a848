#pragma once
// The current position and the volume as the windows show them: the time-line caret and time
// label, the volume caret and the sound/mute picture.

#include <cstdint>

#include "app/AppState.h"

namespace tunesorter {

// AppState.iCurrentTime and the composition's position := ATime; places the active window's
// time-line caret and sets its time label. Main thread.
void SetCurrentTimeValue(int64_t ATime);
// Starts a free-on-terminate worker of the active window's thread factory that queues the
// volume update (AppState.sgVolume, the composition's volume, the volume caret, the sound
// picture) to the main thread; returns at once. Does not save. Any thread.
//
// Each call is stamped in the order of the calls: an update that reaches the main thread
// after the update of a later call is dropped, so the last volume asked for is the one that
// stays even when the workers of two quick calls queue in the other order. An error of the
// update is raised on the main thread (to its unhandled-exception handler) as
// Exception("SetVolumeValue: <message>").
void SetVolumeValue(float AVolume);

// True while the update of the latest SetVolumeValue call has not run on the main thread.
// Main thread.
bool VolumeUpdatePending();
// Serves the main thread until the update of the latest SetVolumeValue call has run (at most
// ten seconds). Main thread.
void WaitForVolumeUpdate();

// The sound button of the active window shows the scheme's sound picture when
// AppState.sgVolume > 0 and the mute picture otherwise: the main window's pair while only the
// main window exists, the play-list window's own pair while that window exists. Main thread.
void ShowSoundPicture();

// Mute (the volume goes to AppState.sgLastVolume and becomes 0) or unmute (the volume comes
// back from sgLastVolume); then the composition's volume, SetVolumeValue and SaveConfig.
// Any thread.
void SoundClickDetected();

namespace TControlFunctions {
// One step of 0.1 up or down, limited to 0 and VolumeDrag.sgMaxVolume. Any thread.
void VolumeStep(TVolumeStepDirection AStepDirection);
}  // namespace TControlFunctions

namespace volume_detail {
// The stamp of the next SetVolumeValue call.
uint64_t NextVolumeRequest();
// The queued volume update of the call stamped ARequest. Main thread.
void ApplyVolumeUpdate(float AVolume, uint64_t ARequest);
}  // namespace volume_detail

}  // namespace tunesorter
