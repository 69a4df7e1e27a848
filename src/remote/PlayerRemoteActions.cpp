#include <filesystem>

#include "platform/MainThread.h"
#include "playback/Composition.h"
#include "playback/PlayControl.h"
#include "playback/Volume.h"
#include "remote/RemoteCommands.h"

namespace tunesorter {

TRemoteActions PlayerRemoteActions() {
  TRemoteActions actions;
  actions.PlayPause = PlayClickDetected;
  actions.Next = NextTrackClickDetected;
  actions.Prev = PrevTrackClickDetected;
  // The step reads and writes AppState.sgVolume, which the main thread reads: it runs there.
  actions.VolumeStep = [](TVolumeStepDirection ADirection) {
    MainThread::Synchronize([ADirection] { TControlFunctions::VolumeStep(ADirection); });
  };
  actions.State = [] {
    TRemoteState state;
    // The current composition and the volume are written on the main thread: read them there.
    MainThread::Synchronize([&state] {
      state.sFileName = std::filesystem::path(AppState.sComposition).filename().string();
      state.sgVolume = AppState.sgVolume;
    });
    state.PlayState = GetPlayState();
    if (Composition != nullptr) {
      state.iDuration = Composition->Duration();
      state.iPosition = Composition->CurrentTime();
    }
    return state;
  };
  return actions;
}

}  // namespace tunesorter
