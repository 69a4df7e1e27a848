#pragma once
// TMediaController: the way every other part loads a file into the composition or changes its
// play state. Each call runs one short-lived thread whose only work is to have the operation
// executed on the main thread; the caller waits for it. So the player is driven only from the
// main thread, whichever thread asks. Called from any thread; on the main thread the wait
// keeps serving synchronised and queued calls, so it does not deadlock.

#include <cstdint>
#include <string>

#include "app/AppState.h"
#include "platform/Thread.h"

namespace tunesorter {

class TComposition;

enum TMediaAction : uint8_t { maMount = 0, maSetState = 1 };

class TMediaController final : public Thread {
 public:
  // A mount of ACompositionFileName at ACurrentTime with ACurrentVolume.
  TMediaController(TComposition* AComposition, std::string ACompositionFileName,
                   int64_t ACurrentTime, float ACurrentVolume);
  // A change of the play state.
  TMediaController(TComposition* AComposition, TPlayState APlayState);
  ~TMediaController() override;

  bool MountResult() const { return fMountResult; }

  // Loads the file into AComposition on the main thread and waits; true when it loaded.
  static bool MountComposition(TComposition* AComposition, const std::string& ACompositionFileName,
                               int64_t ACurrentTime, float ACurrentVolume);
  // Sets the play state of AComposition on the main thread and waits. An error of the player
  // (or a failed wait for the tracker) is re-thrown to the caller.
  static void SetState(TComposition* AComposition, TPlayState APlayState);

 protected:
  void Execute() override;

 private:
  TMediaAction fAction;
  TComposition* fComposition;
  std::string fCompositionFileName;
  int64_t fCurrentTime = 0;
  float fCurrentVolume = 0.0f;
  TPlayState fPlayState = psStop;
  bool fMountResult = false;  // written on the main thread before the worker ends
};

}  // namespace tunesorter
