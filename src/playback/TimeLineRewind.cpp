// The start and the end of winding, from a held winding control or a key (declared with the
// tracker).
#include "app/AppState.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "playback/TimeLineTrackingThread.h"

namespace tunesorter {

void RewindForwardDetected() {
  if (AppState.sComposition.empty())
    THighlight::Highlight(TControlsCollection::BlockToControl(block::kNextNSeconds),
                          hltCantExecute);
  else
    TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindForward);
}

void RewindBackwardDetected() {
  if (AppState.sComposition.empty())
    THighlight::Highlight(TControlsCollection::BlockToControl(block::kPrevNSeconds),
                          hltCantExecute);
  else
    TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindBackward);
}

void RewindStopDetected() {
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindNone);
}

}  // namespace tunesorter
