#include <filesystem>

#include "app/PublishedState.h"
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
    // The composition and the volume as the playback logic last published them: a request
    // reads them without a turn of the main thread.
    const TPublishedState published = ReadPublishedState();
    TRemoteState state;
    state.sFileName = std::filesystem::path(published.sComposition).filename().string();
    state.sgVolume = published.sgVolume;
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
