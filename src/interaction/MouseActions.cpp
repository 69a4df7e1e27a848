// Connects the mouse handling to the actions of the other parts of the player.
#include "interaction/EventProcedures.h"
#include "interaction/MouseHandlers.h"
#include "playback/TimeLineTrackingThread.h"
#include "playback/Volume.h"

namespace tunesorter {

void ConnectTimeLineMouseActions() {
  TMouseActions& actions = MouseActions();
  actions.RewindForwardDetected = RewindForwardDetected;
  actions.RewindBackwardDetected = RewindBackwardDetected;
  actions.MountTrackersRewindDirection = TControlFunctions::MountTrackersRewindDirection;
  actions.HoldShownTracker = [](bool AHold) {
    // The play-list window's tracker while that window exists, otherwise the main window's.
    TTimeLineTrackingThread* tracker = PlayListTimeLineTracker.load();
    if (!tracker) tracker = MainTimeLineTracker.load();
    if (AHold) {
      TControlFunctions::HoldTracker(tracker);
    } else {
      TControlFunctions::UnHoldTracker(tracker);
    }
  };
  actions.ApplicationVisible = TControlFunctions::ApplicationVisible;
  actions.ChangeView = ChangeView;
  actions.SoundClickDetected = SoundClickDetected;
  actions.ShowSoundPicture = ShowSoundPicture;
}

}  // namespace tunesorter
