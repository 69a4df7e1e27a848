/*
 * Changes the play state and, on request, shows it on the window. SetState holds gSetStateLock for
 * the whole call. It stores the state, passes it to the media controller, wakes the trackers and
 * updates the tray menu. Only then, if rendering is wanted, it starts a worker whose Execute runs
 * Render on the main thread through Sync, and it waits for that worker to end. The worker is
 * published for Current while it exists. Free deletes the worker, then rethrows any exception the
 * worker ended with.
 */
#include "playback/SetStateThread.h"

#include <atomic>
#include <exception>

#include "app/PublishedState.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "playback/PlayControl.h"
#include "playback/TimeLineTrackingThread.h"
#include "views/PlayStateRendering.h"

namespace tunesorter {

namespace {

std::atomic<TSetStateThread*> gSetStateThread{nullptr};
TSerialCallLock gSetStateLock;

void SetLabelText(ui::Control* AControl, const char* AText) {
  if (auto* label = dynamic_cast<ui::Label*>(AControl)) label->SetText(AText);
}

// The visible part of a state change. Main thread.
void Render(TPlayState AState) {
  switch (AState) {
    case psStop:
      TControlFunctions::IconMenuChange(psStop);
      // The composition is cleared before PublishPlayerState, so the published state has no file.
      // A stop is then drawn the same way as a pause.
      AppState.sComposition.clear();
      PublishPlayerState();
      RenderPlayState(psPause);
      SetLabelText(TControlsCollection::CompositionLabel(), "Title: ");
      SetLabelText(TControlsCollection::FileNameLabel(), "File: ");
      break;
    case psPlay:
      TControlFunctions::IconMenuChange(psPlay);
      RenderPlayState(psPlay);
      break;
    case psPause:
      TControlFunctions::IconMenuChange(psPause);
      RenderPlayState(psPause);
      break;
  }
}

// Joins and frees a finished worker, handing its error to the caller.
void Free(TSetStateThread* AThread) {
  AThread->WaitFor();
  // The error is taken before the delete, because the thread object holds it. It is rethrown after
  // the delete, so the worker is freed either way.
  std::exception_ptr error = AThread->FatalException();
  delete AThread;
  if (error) std::rethrow_exception(error);
}

}  // namespace

TSetStateThread* TSetStateThread::Current() {
  return gSetStateThread.load();
}

TSetStateThread::TSetStateThread(TPlayState AState)
    : TBaseThread(true, "TSetStateThread"), fState(AState) {}

TSetStateThread::~TSetStateThread() {
  StopAndJoin();
}

void TSetStateThread::SetState(TPlayState AState, bool ANeedRender) {
  std::lock_guard serial(gSetStateLock);
  SetPlayState(AState);
  // The media controller gets the state as GetPlayState reads it back, the same value the tray
  // menu gets.
  if (Composition) TMediaController::SetState(Composition, GetPlayState());
  WakeTimeLineTrackers();  // a play moves the time line at once
  TControlFunctions::IconMenuChange(GetPlayState());
  if (!ANeedRender) return;
  auto* thread = Thread::New<TSetStateThread>(AState);
  TSetStateThread* outer = gSetStateThread.exchange(thread);  // a nesting call's, or none
  thread->WaitFor();
  // The outer value is restored before Free, which may throw, so Current never points at a freed
  // worker.
  gSetStateThread = outer;
  Free(thread);
}

void TSetStateThread::Execute() {
  Sync([this] { Render(fState); });
}

}  // namespace tunesorter
