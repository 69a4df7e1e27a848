#include "playback/PlayControl.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <optional>

#include "app/PublishedState.h"
#include "app/Settings.h"
#include "collection/DeleteCompositionFromPlaylistThread.h"
#include "collection/PlayList.h"
#include "framework/Exceptions.h"
#include "framework/Logger.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/ScopeExit.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "playback/MountQueue.h"
#include "playback/RefreshTitleThread.h"
#include "playback/SetStateThread.h"
#include "playback/Voice.h"
#include "playback/Volume.h"

namespace tunesorter {

namespace {

constexpr uint8_t kMessageLog = 0;
constexpr uint8_t kErrorLog = 1;

std::atomic<int> gPipelinesRunning{0};
// Files that failed one after another at their end; main thread.
size_t gFailedInARow = 0;

// AppState.sComposition is written on the main thread; read it there too.
std::string CurrentComposition() {
  std::string composition;
  MainThread::Synchronize([&composition] { composition = AppState.sComposition; });
  return composition;
}

// The entry ADirection (+1 or -1) steps away from the current composition, wrapping around;
// empty when the current composition is not in the play list. Main thread.
std::string Neighbour(int ADirection) {
  if (!TPlayList::Exists()) return {};
  const std::vector<TMP3Tag>& items = TPlayList::Items();
  const std::string& current = AppState.sComposition;
  auto found = std::find_if(items.begin(), items.end(), [&current](const TMP3Tag& AEntry) {
    return AEntry.FileName == current;
  });
  if (found == items.end()) return {};
  const size_t count = items.size();
  const size_t index = static_cast<size_t>(found - items.begin());
  const size_t next = ADirection > 0 ? (index + 1) % count : (index + count - 1) % count;
  return items[next].FileName;
}

// The neighbour whose file exists; vanished ones are removed from the play list on the way.
// Each round either returns or removes one entry, so it ends.
std::string StepComposition(int ADirection) {
  for (;;) {
    std::string candidate;
    MainThread::Synchronize([&candidate, ADirection] { candidate = Neighbour(ADirection); });
    if (candidate.empty() || FileExists(candidate)) return candidate;
    TDeleteCompositionFromPlaylistThread::DeleteComposition(candidate);
  }
}

// Restores the play state even when the step before it failed: a second error while restoring
// is dropped, the first one goes on.
void RestoreAfterError(TPlayState ASaved) {
  try {
    TSetStateThread::SetState(ASaved, true);
  } catch (...) {
    TLogger::AddLog("InstallComposition: the play state could not be restored", kErrorLog);
  }
}

void ShowNotExists(const std::string& AComposition) {
  ShowMessageBox("Composition " + AComposition + " not exists", "Tunesorter", mbiWarning);
}

// Loads AComposition unless it is loaded already (a file that vanished is reported and nothing
// is loaded), sets its position (ACurrentTime, the start position for 0) and refreshes the
// title. The caller has paused the player and restores the play state on every exit.
TControlFunctions::TMountCompositoinResult InstallSteps(const std::string& AComposition,
                                                        int64_t ACurrentTime) {
  const int64_t time = ACurrentTime == 0 ? kStartPosition : ACurrentTime;
  if (Composition->FileName() != AComposition) {
    if (!FileExists(AComposition)) {
      ShowNotExists(AComposition);
      return TControlFunctions::mtNone;
    }
    MainThread::Synchronize([&AComposition] {
      AppState.sComposition = AComposition;
      PublishPlayerState();
    });
    if (!TMediaController::MountComposition(Composition, AComposition, time, AppState.sgVolume))
      return TControlFunctions::mtFail;
    SetVolumeValue(AppState.sgVolume);
    SaveComposition();
  }
  Composition->SetCurrentTime(time);
  TRefreshTitleThread::RefreshTitle();
  return TControlFunctions::mtMounted;
}

// The arguments of one pipeline. ASortFor: the composition that was current when the pipeline
// was asked for; std::nullopt when the pipeline does not sort.
struct TPipelineRequest {
  std::string Composition;
  bool GotoNext = false;
  ui::Control* Control = nullptr;
  int64_t CurrentTime = 0;
  std::optional<std::string> SortFor;
};

void MountPipeline(const TPipelineRequest& ARequest) {
  ui::Control* sender =
      ARequest.Control ? ARequest.Control : TControlFunctions::GetMarkedLeafControl();
  TControlFunctions::TMoveCompositoinResult moved = TControlFunctions::mrNone;
  if (ARequest.SortFor && *ARequest.SortFor == CurrentComposition()) {
    moved = TControlFunctions::MoveComposition(sender, ARequest.GotoNext);
    TControlFunctions::MoveCompositoinResultProcessing(sender, moved);
  } else if (ARequest.SortFor) {
    TLogger::AddLog("MountComposition: the composition to sort is no longer current", kMessageLog);
  }
  const TControlFunctions::TMountCompositoinResult mounted =
      TControlFunctions::MountCompositionFinal(moved, ARequest.Composition, ARequest.GotoNext,
                                               ARequest.CurrentTime);
  TControlFunctions::MountCompositionResultProcessing(mounted);
}

// Runs AWork on a free-on-terminate worker of the active window's factory once the turn of
// ATicket has come; counted in MountPipelinesRunning until it ends.
void StartInTurn(TMountQueue::TTicket ATicket, std::function<void()> AWork) {
  TThreadFactory& factory = TControlsCollection::ActiveThreadFactory();
  ++gPipelinesRunning;
  try {
    factory.CreateFreeOnTerminateThread(
        [ATicket, work = std::move(AWork)](TThreadExt* AThread) {
          ScopeExit count([] {
            --gPipelinesRunning;
            MainThread::NotifyWake();
          });
          // The window's factory terminates its workers when the window closes: an action
          // still waiting for its turn then is dropped; the one under way finishes.
          TMountTurn turn(ATicket, [AThread] { return AThread->Terminated(); });
          if (turn.Entered()) work();
        },
        false);
  } catch (...) {
    TMountQueue::Abandon(ATicket);
    --gPipelinesRunning;
    throw;
  }
}

}  // namespace

void TFunctions::MountComposition(const std::string& AComposition, bool AGotoNext,
                                  ui::Control* AControl, int64_t ACurrentTime, bool ASortCurrent) {
  TPipelineRequest request{AComposition, AGotoNext, AControl, ACurrentTime, std::nullopt};
  if (ASortCurrent) request.SortFor = CurrentComposition();
  StartInTurn(TMountQueue::Reserve(), [request = std::move(request)] { MountPipeline(request); });
}

void TFunctions::RunInMountTurn(std::function<void()> AProc) {
  assert(MainThread::IsMainThread());
  if (TMountQueue::TryEnterNow()) {
    struct TLeave {
      ~TLeave() { TMountQueue::Leave(); }
    } leave;
    AProc();
    return;
  }
  StartInTurn(TMountQueue::Reserve(), [proc = std::move(AProc)] {
    try {
      MainThread::Synchronize(proc);
    } catch (...) {
      MainThread::Queue([error = std::current_exception()] { MainThread::HandleException(error); });
    }
  });
}

void TFunctions::RunWorkerInMountTurn(std::function<void()> AWork) {
  StartInTurn(TMountQueue::Reserve(), std::move(AWork));
}

int TFunctions::MountPipelinesRunning() {
  return gPipelinesRunning.load();
}

namespace TControlFunctions {

TMountCompositoinResult MountCompositionFinal(TMoveCompositoinResult AMoveCompositionResult,
                                              const std::string& AComposition, bool AGotoNext,
                                              int64_t ACurrentTime) {
  const bool exists = !AComposition.empty() && FileExists(AComposition);
  if (!exists || (!AGotoNext && AMoveCompositionResult != mrMoved)) return mtNone;
  const TMountCompositoinResult result = InstallComposition(AComposition, ACurrentTime);
  if (result == mtFail) THighlight::Highlight(TControlsCollection::PlayButton(), hltCantExecute);
  return result;
}

TMountCompositoinResult InstallComposition(const std::string& AComposition, int64_t ACurrentTime) {
  const TPlayState saved = GetPlayState();
  if (AComposition.empty() || Composition == nullptr) return mtNone;
  TSetStateThread::SetState(psPause, false);
  TMountCompositoinResult result = mtNone;
  try {
    result = InstallSteps(AComposition, ACurrentTime);
  } catch (...) {
    RestoreAfterError(saved);
    throw;
  }
  TSetStateThread::SetState(saved, true);
  return result;
}

void MountCompositionResultProcessing(TMountCompositoinResult AMountCompositionResult) {
  TLogger::AddLog("Enter to MountCompositionResultProcessing", kErrorLog);
  TLogger::AddLog("mtFail = " + std::to_string(static_cast<int>(AMountCompositionResult)),
                  kErrorLog);
  if (AMountCompositionResult == mtFail) {
    Say(SAY_UNSUPPORTED_MEDIA, true);
    TLogger::AddLog("Say(SAY_UNSUPPORTED_MEDIA, true);", kErrorLog);
    THighlight::Highlight(TControlsCollection::PlayButton(), hltCantExecute);
    TLogger::AddLog("THighlightThread.Highlight(fnPlay, htCantExecute);", kErrorLog);
    TLogger::AddLog("MessageBox", kErrorLog);
  }
  TLogger::AddLog("Leave from MountCompositionResultProcessing", kErrorLog);
}

bool ContinueAfterTrackEnd(bool AFailed) {
  assert(MainThread::IsMainThread());
  if (!AFailed) {
    gFailedInARow = 0;
    return true;
  }
  const size_t round = TPlayList::Exists() ? TPlayList::Items().size() : 0;
  if (++gFailedInARow < std::max<size_t>(round, 1)) return true;
  gFailedInARow = 0;
  TLogger::AddLog("No file of the play list could be played: stopped", kErrorLog);
  TSetStateThread::SetState(psStop, true);
  return false;
}

void ChangePlayState() {
  if (CurrentComposition().empty()) {
    THighlight::Highlight(TControlsCollection::PlayButton(), hltCantExecute);
    TSetStateThread::SetState(psPause, true);
    return;
  }
  TSetStateThread::SetState(GetPlayState() == psPause ? psPlay : psPause, true);
}

}  // namespace TControlFunctions

std::string GetNextComposition() {
  return StepComposition(+1);
}

std::string GetPrevComposition() {
  return StepComposition(-1);
}

void PlayClickDetected() {
  TControlFunctions::ChangePlayState();
}

void NextTrackClickDetected() {
  TLogger::AddLog("NextTrackClickDetected enter", kMessageLog);
  TFunctions::MountComposition(GetNextComposition(), true, nullptr, kStartPosition);
  TLogger::AddLog("NextTrackClickDetected leave", kMessageLog);
}

void PrevTrackClickDetected() {
  TFunctions::MountComposition(GetPrevComposition(), true, nullptr, kStartPosition);
}

void TargetClickDetected(ui::Control* ATarget) {
  const std::string next = GetNextComposition();  // before the current one is sorted away
  TFunctions::MountComposition(next, false, ATarget, kStartPosition);
}

void CompositionClickDetected(const std::string& AComposition) {
  std::string composition = AComposition;
  if (composition == CurrentComposition()) return;
  if (!FileExists(composition)) {
    TDeleteCompositionFromPlaylistThread::DeleteComposition(composition);
    composition = GetNextComposition();
  }
  TFunctions::MountComposition(composition, true, TControlFunctions::GetMarkedLeafControl(),
                               kStartPosition);
}

void NextNSecondsClickDetected() {
  if (CurrentComposition().empty()) {
    THighlight::Highlight(TControlsCollection::NextNSecondsButton(), hltCantExecute);
    return;
  }
  if (Composition == nullptr) return;
  const int64_t duration = Composition->Duration();
  if (duration <= 0) return;
  Composition->SetCurrentTime(std::min(Composition->CurrentTime() + kSkipStep, duration));
}

void PrevNSecondsClickDetected() {
  if (CurrentComposition().empty()) {
    THighlight::Highlight(TControlsCollection::PrevNSecondsButton(), hltCantExecute);
    return;
  }
  if (Composition == nullptr || Composition->Duration() <= 0) return;
  Composition->SetCurrentTime(std::max(Composition->CurrentTime() - kSkipStep, kStartPosition));
}

}  // namespace tunesorter
