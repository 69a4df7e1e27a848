#pragma once
// The play-state rendering of a window: the picture of the play control and the spreading of
// the controls around it while playing. Starting to play moves the controls apart (by 20
// pixels on the main window, by 5 on the play-list window); pausing or stopping moves them
// back. The window's fRenderedState remembers what is shown, so a repeated state moves
// nothing.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "app/AppState.h"

namespace tunesorter {

class TBaseForm;

// One row of the shift table: the control (by block, or by name for the two layouts that have
// no block), and the multiples of the shift amount d by which it moves.
struct TPlayStateShift {
  int Block;                // 0: found by ControlName
  const char* ControlName;  // only for Block 0
  int XFactor;              // X += XFactor * d
  int YFactor;              // Y += YFactor * d
  bool XOnlyInPlayList;     // the X change applies to the play-list window only
};

// The controls that move, in the order they are moved.
const std::vector<TPlayStateShift>& PlayStateShifts();

// The shift amount for a window showing ARendered that is to show AState: 20 when it starts
// to play, -20 when it stops playing, 0 when nothing changes; divided by 4 for the play-list
// window.
int PlayStateShiftAmount(TPlayState ARendered, TPlayState AState, bool APlayListWindow);

// Renders AState on AWindow (the main window "frmMain" or the play-list window
// "frmPlayList", told by its name) and stores it in AWindow.fRenderedState.
void RenderPlayState(TBaseForm& AWindow, TPlayState AState);
// The same for the active window; nothing when there is none or it is not a TBaseForm.
void RenderPlayState(TPlayState AState);

}  // namespace tunesorter
