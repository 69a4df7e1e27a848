/*
 * Switches between the main window and the play-list window, shows and hides the application, and
 * refreshes the indicators that depend on which window is active. Three pieces of behaviour are
 * supplied from outside as hooks: creating and closing the play-list window, tray handling with
 * minimise and restore, and the colour of the remote-control indicator. These hooks live under one
 * mutex and are copied out before they are called. Procedures that touch windows run on the main
 * thread through OnMainThread. ChangeView hides the main window and queues ShowPlayListView, and
 * ShowMainView brings the main window back.
 */
#include "interaction/EventProcedures.h"

#include <mutex>

#include "app/AppState.h"
#include "framework/Logger.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "playback/Composition.h"
#include "playback/RefreshTitleThread.h"
#include "playback/TimeLineTrackingThread.h"
#include "playback/Volume.h"
#include "views/BaseForm.h"
#include "views/FormExt.h"
#include "views/HintWindow.h"
#include "views/PlayStateRendering.h"

namespace tunesorter {

namespace {

// Guards the two hook sets and the indicator query.
std::mutex gHooksLock;
TPlayListWindowHooks gPlayListWindowHooks;
TRollDownHooks gRollDownHooks;
std::function<std::optional<ui::Color>()> gRemoteControlIndicatorQuery;

// Returns a copy, so the hooks run outside the lock and a later Set does not affect a call already
// in progress.
TPlayListWindowHooks PlayListWindowHooks() {
  std::lock_guard lock(gHooksLock);
  return gPlayListWindowHooks;
}
TRollDownHooks RollDownHooks() {
  std::lock_guard lock(gHooksLock);
  return gRollDownHooks;
}

// Returns the first window in the list with that name, or none.
ui::Form* FindForm(const char* AName) {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == AName) return form;
  return nullptr;
}
ui::Form* MainWindow() {
  return FindForm(TControlsCollection::kMainWindowName);
}
ui::Form* PlayListWindow() {
  return FindForm(TControlsCollection::kPlayListWindowName);
}

// Runs AProc on the main thread and waits for it (at once when called there).
template <class Proc>
void OnMainThread(Proc AProc) {
  if (MainThread::IsMainThread())
    AProc();
  else
    MainThread::Synchronize(AProc);
}

// Block 36 of the active window shows the server's connection colour while it is active.
void ShowRemoteControlIndicator() {
  // The query is copied under the lock and called without it.
  std::function<std::optional<ui::Color>()> query;
  {
    std::lock_guard lock(gHooksLock);
    query = gRemoteControlIndicatorQuery;
  }
  ui::Control* indicator = TControlsCollection::RemoteControlIndicator();
  if (indicator == nullptr) return;
  // With no query, or a query that returns nothing, the indicator is hidden. The colour is applied
  // only when the indicator is a shape.
  const std::optional<ui::Color> colour = query ? query() : std::nullopt;
  indicator->SetVisible(colour.has_value());
  if (colour)
    if (auto* shape = dynamic_cast<ui::Shape*>(indicator)) shape->SetFillColor(*colour);
}

// The composition's volume on the volume caret and, unless it plays, its position on the
// time line of the active window.
void ShowCompositionValues() {
  // Nothing happens without a composition; the time line is set only while it is not playing.
  if (Composition == nullptr) return;
  SetVolumeValue(Composition->Volume());
  if (Composition->PlayState() != psPlay) SetCurrentTimeValue(Composition->CurrentTime());
}

void MarkBlock(int ABlock) {
  // Block 0 means nothing was marked, so nothing is highlighted.
  if (ABlock != 0) THighlight::Highlight(TControlsCollection::BlockToControl(ABlock), hltMark);
}

void ChangeViewOnMainThread() {
  // The block number is recorded before the switch, because the marked control belongs to the
  // window being left. A missing marked control maps to 0.
  const int markedBlock =
      TControlsCollection::ControlToBlock(TControlFunctions::GetMarkedLeafControl());
  TLogger::AddLog("ChangeViewToPlayListDetected enter", 0);
  const TPlayListWindowHooks hooks = PlayListWindowHooks();
  ui::Form* active = TControlsCollection::ActiveForm();
  // Nothing happens while the application is hidden. Leaving the main window needs the Create
  // hook; leaving the play-list window needs the Close hook.
  if (AppState.bAppVisible) {
    if (active->Name() == TControlsCollection::kMainWindowName) {
      if (hooks.Create) {
        StopHints(active);
        TControlFunctions::HoldTracker(MainTimeLineTracker.load());
        active->Hide();
        // ShowPlayListView is queued to the main thread from a free-on-terminate worker of this
        // window's factory rather than called here.
        if (auto* window = dynamic_cast<TFormExt*>(active))
          window->ThreadFactory().CreateFreeOnTerminateThread(
              [](TThreadExt*) { Thread::Queue(ShowPlayListView); }, false);
      }
    } else if (hooks.Close) {
      hooks.Close(*active);
    }
  }
  TLogger::AddLog("ChangeViewToPlayListDetected leave", 0);
  // Looked up again in whichever window is active now, so the same block is marked in the new
  // view.
  MarkBlock(markedBlock);
}

void ShowHideAppOnMainThread(bool AVisible) {
  const TRollDownHooks hooks = RollDownHooks();
  // Tray handling applies only when that hook exists and returns true.
  const bool tray = hooks.TrayAvailable && hooks.TrayAvailable();
  ui::Form* active = TControlsCollection::ActiveForm();
  if (!AVisible) {
    StopHints(active);
    if (tray)
      active->Hide();
    else if (hooks.Minimize)
      hooks.Minimize(*active);
    return;
  }
  RenderPlayState(GetPlayState());
  // Restore is used only on the minimise path; the tray path just shows the window again.
  if (!tray && hooks.Restore) hooks.Restore(*active);
  active->Show();
  active->BringWindowToFront();
  TControlFunctions::SetHints();
  TControlFunctions::SetHighlights();
  ShowSoundPicture();
  ShowRemoteControlIndicator();
}

}  // namespace

void SetPlayListWindowHooks(TPlayListWindowHooks AHooks) {
  std::lock_guard lock(gHooksLock);
  gPlayListWindowHooks = std::move(AHooks);
}

void SetRollDownHooks(TRollDownHooks AHooks) {
  std::lock_guard lock(gHooksLock);
  gRollDownHooks = std::move(AHooks);
}

void MinimiseOnRollDown() {
  // The tray is reported as unavailable, so hiding minimises the window and showing restores it.
  SetRollDownHooks({[] { return false; }, [](ui::Form& AWindow) { AWindow.Minimize(); },
                    [](ui::Form& AWindow) { AWindow.Restore(); }});
}

void SetRemoteControlIndicatorQuery(std::function<std::optional<ui::Color>()> AQuery) {
  std::lock_guard lock(gHooksLock);
  gRemoteControlIndicatorQuery = std::move(AQuery);
}

void HoldDetected() {
  AppState.bHoldDetected = true;
}

void SetOfPathsClickDetected(uint8_t ANumber) {
  // Clicking the set that is already chosen passes 0. With set 2 chosen, clicking 2 gives 0 and
  // clicking 3 gives 3.
  THighlight::HighlightSetOfPath(ANumber == AppState.btSetOfPathNumber ? 0 : ANumber);
}

void MarkModeClickDetected() {
  THighlight::HighlightMarkMode(!AppState.bMarkModeOn);
}

void ChangeView() {
  OnMainThread(ChangeViewOnMainThread);
}

void ShowPlayListView() {
  // Does nothing when a play-list window already exists, or when Create is missing or returns
  // none.
  if (PlayListWindow() != nullptr) return;
  const TPlayListWindowHooks hooks = PlayListWindowHooks();
  ui::Form* window = hooks.Create ? hooks.Create() : nullptr;
  if (window == nullptr) return;
  ShowCompositionValues();
  TControlFunctions::SetHighlights();
  window->Show();
  ShowRemoteControlIndicator();
  TRefreshTitleThread::RefreshTitle();
  CreateTimeLineTracker();
}

void ShowMainView() {
  ui::Form* main = MainWindow();
  if (main == nullptr) return;
  TControlFunctions::SetHighlights();
  TControlFunctions::SetHints();
  ShowCompositionValues();
  // Play state and title are rendered only when the main window is a TBaseForm.
  if (auto* window = dynamic_cast<TBaseForm*>(main)) {
    RenderPlayState(*window, GetPlayState());
    RefreshTitleAsync(window->ThreadFactory());
  }
  // The pointer left the change-view button with the play-list window: its shadow goes out.
  TControlsCollection::SetFocusShadow(TControlsCollection::ChangeViewButton(main), false);
  main->Show();
  // Show must come first, because a hidden window cannot be brought to the front.
  main->BringWindowToFront();  // after the show: a hidden window cannot come to the front
}

void HideMainWindow() {
  OnMainThread([] {
    if (ui::Form* main = MainWindow()) main->Hide();
  });
}

void ShowHideApp(bool AVisible) {
  OnMainThread([AVisible] { ShowHideAppOnMainThread(AVisible); });
}

namespace TControlFunctions {

void ApplicationVisible(bool AEnable) {
  // On show, the flag is set before the window appears and the trackers resume afterwards. On
  // hide, the trackers are held first and the flag is cleared last.
  if (AEnable) {
    AppState.bAppVisible = true;
    AppState.bRolldownOnFirstPaint = false;
    OnMainThread(
        [] { TControlsCollection::SetFocusShadow(TControlsCollection::RolldownButton(), false); });
    ShowHideApp(true);
    UnHoldTrackers();
  } else {
    HoldTrackers();
    ShowHideApp(false);
    AppState.bAppVisible = false;
  }
}

}  // namespace TControlFunctions

}  // namespace tunesorter
