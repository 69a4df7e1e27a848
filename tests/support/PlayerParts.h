#pragma once
// The parts of the player around one window, as the program has them after start-up: the main
// window's real layout (a TBaseForm, so it has its thread factory) bound to the controls
// collection with its effects, the composition, the voice player and the play list. Freed in
// the reverse order.
//
// Header only and without GoogleTest: the test fixture (PlayerWindow.h) and the benchmarks
// build on it. The audio sink, the settings file and AppState are the user's to set up.

#include <memory>

#include "collection/PlayList.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "playback/Composition.h"
#include "playback/Voice.h"
#include "views/BaseForm.h"
#include "views/MainFormLayout.h"

namespace tunesorter::testing {

class PlayerParts {
 public:
  PlayerParts() : fWindow(std::make_unique<TBaseForm>()) {
    MainFormLayout::Build(*fWindow);
    TControlsCollection::Init();
    TControlsCollection::Bind(fWindow.get());
    TControlsCollection::AttachEffects(fWindow.get());
    CreateComposition();
    CreateVoicePlayer();
    TPlayList::Init();
  }
  ~PlayerParts() {
    FinishWorkers();
    FreeVoicePlayer();
    FreeComposition();
    TPlayList::UnInit();
    TControlsCollection::Init();
    fWindow.reset();
  }
  PlayerParts(const PlayerParts&) = delete;
  PlayerParts& operator=(const PlayerParts&) = delete;

  TBaseForm& Window() { return *fWindow; }

  // Waits (serving the main thread) until every worker of the window's factory has ended;
  // false when ATimeoutMs passed first.
  bool FinishWorkers(int ATimeoutMs = 20000) {
    bool finished = false;
    fWindow->ThreadFactory().FinishAllThreads([&finished] { finished = true; });
    MainThread::ServeUntil([&finished] { return finished; }, ATimeoutMs, 10);
    return finished;
  }

 private:
  std::unique_ptr<TBaseForm> fWindow;
};

}  // namespace tunesorter::testing
