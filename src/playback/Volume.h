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
void SetVolumeValue(float AVolume);

namespace TControlFunctions {
// One step of 0.1 up or down, limited to 0 and VolumeDrag.sgMaxVolume. Any thread.
void VolumeStep(TVolumeStepDirection AStepDirection);
}  // namespace TControlFunctions

}  // namespace tunesorter
