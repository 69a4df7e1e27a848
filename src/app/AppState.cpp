/*
 * Defines the process-wide globals declared in the header, the locked accessors of PlayState and
 * the starting geometry of the play-list window.
 */
#include "app/AppState.h"

namespace tunesorter {

TAppState AppState;
TSetsOfPaths SetsOfPaths;
TWindowGeometry PlayListGeometry;
TCaretDrag TimeLineDrag;
TVolumeDrag VolumeDrag;

TPlayState TAppState::GetPlayState() {
  CriticalSectionLock guard(Lock);
  return PlayState;
}

void TAppState::SetPlayState(TPlayState AState) {
  CriticalSectionLock guard(Lock);
  PlayState = AState;
}

// Position, size and grab point start at -1; only the minimum size of 820 by 670 carries a real
// value.
TWindowGeometry TWindowGeometry::StartValues() {
  TWindowGeometry geometry;
  geometry.iTop = -1;
  geometry.iLeft = -1;
  geometry.iWidth = -1;
  geometry.iHeight = -1;
  geometry.bResizing = false;
  geometry.ResizeGrabPos = {-1.0f, -1.0f};
  geometry.iMinWidth = 820;
  geometry.iMinHeight = 670;
  return geometry;
}

}  // namespace tunesorter
