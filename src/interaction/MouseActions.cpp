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
  // The play-list window's tracker while that window exists, otherwise the main window's.
  actions.HoldShownTracker = [](bool AHold) {
    if (AHold) {
      TControlFunctions::HoldTrackers();
    } else {
      TControlFunctions::UnHoldTrackers();
    }
  };
  actions.ApplicationVisible = TControlFunctions::ApplicationVisible;
  actions.ChangeView = ChangeView;
  actions.SoundClickDetected = SoundClickDetected;
  actions.ShowSoundPicture = ShowSoundPicture;
}

}  // namespace tunesorter
