/*
 * Turns a mount or a play-state change into one short-lived worker whose Execute hands the
 * composition call to the main thread through Synchronize. The static helpers build the worker,
 * wait for it, re-throw its fatal exception and, for a mount, return the result that the main
 * thread stored.
 */
#include "playback/MediaController.h"

#include <memory>

#include "playback/Composition.h"

namespace tunesorter {

TMediaController::TMediaController(TComposition* AComposition, std::string ACompositionFileName,
                                   int64_t ACurrentTime, float ACurrentVolume)
    : Thread(false),
      fAction(maMount),
      fComposition(AComposition),
      fCompositionFileName(std::move(ACompositionFileName)),
      fCurrentTime(ACurrentTime),
      fCurrentVolume(ACurrentVolume) {}

TMediaController::TMediaController(TComposition* AComposition, TPlayState APlayState)
    : Thread(false), fAction(maSetState), fComposition(AComposition), fPlayState(APlayState) {}

TMediaController::~TMediaController() {
  // Joins the worker before its fields are destroyed, because Execute reads them.
  WaitFor();
}

void TMediaController::Execute() {
  switch (fAction) {
    case maMount:
      Synchronize([this] {
        // Written on the main thread and read by MountResult only after WaitFor, so the worker's
        // end orders this write before that read.
        fMountResult = fComposition->Install(fCompositionFileName, fCurrentTime, fCurrentVolume);
      });
      break;
    case maSetState:
      Synchronize([this] { fComposition->SetPlayState(fPlayState); });
      break;
  }
}

bool TMediaController::MountComposition(TComposition* AComposition,
                                        const std::string& ACompositionFileName,
                                        int64_t ACurrentTime, float ACurrentVolume) {
  std::unique_ptr<TMediaController> controller(Thread::New<TMediaController>(
      AComposition, ACompositionFileName, ACurrentTime, ACurrentVolume));
  controller->WaitFor();
  // An error from Install or SetPlayState that ends the worker is re-thrown here on the calling
  // thread.
  if (controller->FatalException()) std::rethrow_exception(controller->FatalException());
  return controller->MountResult();
}

void TMediaController::SetState(TComposition* AComposition, TPlayState APlayState) {
  std::unique_ptr<TMediaController> controller(
      Thread::New<TMediaController>(AComposition, APlayState));
  controller->WaitFor();
  if (controller->FatalException()) std::rethrow_exception(controller->FatalException());
}

}  // namespace tunesorter
