// The start of winding, from a held winding control or a key (declared with the tracker).
#include "app/AppState.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "playback/TimeLineTrackingThread.h"

namespace tunesorter {

namespace {
constexpr int kNextNSecondsBlock = 7;
constexpr int kPrevNSecondsBlock = 9;
}  // namespace

void RewindForwardDetected() {
  if (AppState.sComposition.empty())
    THighlight::Highlight(TControlsCollection::BlockToControl(kNextNSecondsBlock), hltCantExecute);
  else
    TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindForward);
}

void RewindBackwardDetected() {
  if (AppState.sComposition.empty())
    THighlight::Highlight(TControlsCollection::BlockToControl(kPrevNSecondsBlock), hltCantExecute);
  else
    TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindBackward);
}

}  // namespace tunesorter
