#pragma once
// The arithmetic between the player's values and the carets of the time line and the volume
// bar. Pure functions, no controls: the callers pass the geometry they read from the window.
//
// All positions are in the coordinates of the caret's parent (the bar and its caret share a
// parent). A caret's X is its left edge; the value it shows sits under its centre.

#include <cstdint>

namespace tunesorter::timeline {

// The duration the caret arithmetic divides by: ADuration, or 1 when it is 0.
double DivisorForDuration(int64_t ADuration);
// The volume at the right end of the volume bar as the caret arithmetic uses it:
// AMaxVolume, or 0.1 when it is 0.
float MaxVolumeForCaret(float AMaxVolume);

// Left edge of the time-line caret for the media time ATime:
// ATime * ALineWidth / D + ALineX - ACaretWidth / 2, with D from DivisorForDuration.
float CaretXForTime(int64_t ATime, int64_t ADuration, float ALineX, float ALineWidth,
                    float ACaretWidth);
// CaretXForTime rounded to whole pixels: the time-line tracker places the caret on the pixel
// grid, so a step of playback that stays within one pixel changes nothing on the screen.
float CaretPixelXForTime(int64_t ATime, int64_t ADuration, float ALineX, float ALineWidth,
                         float ACaretWidth);
// The media time from ATime until what a playing time line shows next changes: the caret's
// whole-pixel position (CaretPixelXForTime) or the whole seconds of the time label
// (ATicksPerSecond media units a second). Always > 0. A line of width 0 or an unknown
// duration (<= 0) leaves the seconds only.
int64_t TimeToNextShownChange(int64_t ATime, int64_t ADuration, float ALineX, float ALineWidth,
                              float ACaretWidth, int64_t ATicksPerSecond);
// The inverse, for a dragged caret or a click on the time line:
// Nearest((ACaretX - ALineX + ACaretWidth / 2) * D / ALineWidth). Not limited: a caret
// outside the line gives a time below 0 or beyond the duration. A line of width 0 gives 0.
int64_t TimeForCaretX(float ACaretX, int64_t ADuration, float ALineX, float ALineWidth,
                      float ACaretWidth);

// Left edge of the volume caret for the volume AVolume:
// AVolume * ABarWidth / M - ACaretWidth / 2 + ABarX, with M from MaxVolumeForCaret.
float CaretXForVolume(float AVolume, float AMaxVolume, float ABarX, float ABarWidth,
                      float ACaretWidth);
// The inverse: (ACaretX - ABarX + ACaretWidth / 2) * AMaxVolume / ABarWidth. Not limited.
// A bar of width 0 gives 0.
float VolumeForCaretX(float ACaretX, float AMaxVolume, float ABarX, float ABarWidth,
                      float ACaretWidth);

}  // namespace tunesorter::timeline
