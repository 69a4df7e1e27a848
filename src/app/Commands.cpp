/*
 * Fills the command table with slots that pass each procedure to the main thread. There a
 * three-state gate keeps it until StartCommands, hands it to RunAfterOpening, or drops it after
 * StopCommands. Also wires the mouse actions, the right-click popup and the main menu hooks to the
 * click procedures.
 */
#include "app/Commands.h"

#include <string>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "app/CommandTable.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "collection/OpenFolder.h"
#include "collection/UndoJournal.h"
#include "collection/UndoSort.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "interaction/Highlight.h"
#include "interaction/MouseHandlers.h"
#include "platform/MainThread.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "playback/TimeLineTrackingThread.h"
#include "playback/Volume.h"
#include "system/ShellEntries.h"
#include "system/UpdateThread.h"
#include "views/Guide.h"
#include "views/MainMenus.h"

namespace tunesorter {

namespace {

enum class CommandsState { Starting, Running, Stopped };

// Main thread only.
CommandsState gState = CommandsState::Starting;
// Procedures that arrived before StartCommands, in arrival order; StartCommands empties it and
// StopCommands discards it.
std::vector<std::function<void()>> gKept;

// Reached only through MainThread::Queue, so gState and gKept are read and written on the main
// thread alone and take no lock.
void RunOnMainThread(std::function<void()> AProc) {
  switch (gState) {
    case CommandsState::Starting:
      gKept.push_back(std::move(AProc));
      break;
    case CommandsState::Running:
      TControlFunctions::RunAfterOpening(std::move(AProc));
      break;
    case CommandsState::Stopped:
      break;
  }
}

// A slot that hands its procedure to the main thread.
void SetMainThreadCommand(uint8_t ACode, std::function<void(const std::string&)> AProc) {
  // AArgument is captured by value into each lambda, so the queued procedure holds its own copy
  // after the dispatch returns; gState is read only when the queued call runs, not on the
  // catcher's thread.
  SetCommand(ACode, [proc = std::move(AProc)](const std::string& AArgument) {
    MainThread::Queue(
        [proc, AArgument] { RunOnMainThread([proc, AArgument] { proc(AArgument); }); });
  });
}

// Adapts a procedure without parameters to the argument-taking form; the argument is ignored.
void SetMainThreadCommand(uint8_t ACode, void (*AProc)()) {
  SetMainThreadCommand(ACode, [AProc](const std::string&) { AProc(); });
}

// A target area of the active window by its block (2 to 5).
void TargetOfBlock(int ABlock) {
  // A block without a control yields null, and the command then does nothing.
  if (ui::Control* target = TControlsCollection::BlockControl(ABlock)) TargetClickDetected(target);
}

}  // namespace

void RegisterCommands() {
  SetMainThreadCommand(cmPlayClick, PlayClickDetected);
  SetMainThreadCommand(cmNextTrack, NextTrackClickDetected);
  SetMainThreadCommand(cmPrevTrack, PrevTrackClickDetected);
  SetMainThreadCommand(cmNextNSeconds, NextNSecondsClickDetected);
  SetMainThreadCommand(cmPrevNSeconds, PrevNSecondsClickDetected);
  SetMainThreadCommand(cmHandOver, HandOverDetected);
  for (int code = cmTargetTopLeft; code <= cmTargetBottomRight; ++code) {
    // Codes 12 to 15 map in order onto consecutive blocks from kTopLeftArea: code 14 gives
    // kTopLeftArea + 2.
    const int area = block::kTopLeftArea + code - cmTargetTopLeft;
    SetMainThreadCommand(static_cast<uint8_t>(code),
                         [area](const std::string&) { TargetOfBlock(area); });
  }
  SetMainThreadCommand(cmCopyModeCycle, CopyModeCycleDetected);
  for (int code = cmSetOfPaths0; code <= cmSetOfPaths4; ++code) {
    // Codes 18 to 22 become set numbers 0 to 4: code 20 selects set 2.
    const auto number = static_cast<uint8_t>(code - cmSetOfPaths0);
    SetMainThreadCommand(static_cast<uint8_t>(code),
                         [number](const std::string&) { SetOfPathsClickDetected(number); });
  }
  SetMainThreadCommand(cmMarkModeClick, MarkModeClickDetected);
  SetMainThreadCommand(cmDuplicateModeClick, DuplicateModeClickDetected);
  SetMainThreadCommand(cmVolumeUp, [](const std::string&) { TControlFunctions::VolumeStep(sdUp); });
  SetMainThreadCommand(cmVolumeDown,
                       [](const std::string&) { TControlFunctions::VolumeStep(sdDown); });
  SetMainThreadCommand(cmSoundClick, SoundClickDetected);
  SetMainThreadCommand(cmChangeView, ChangeView);
  SetMainThreadCommand(cmApplicationVisible, [](const std::string&) {
    // The flip reads bAppVisible when the procedure runs on the main thread, not when the command
    // arrived.
    TControlFunctions::ApplicationVisible(!AppState.bAppVisible);
  });
  SetMainThreadCommand(cmUninstall, UninstallDetected);
  SetMainThreadCommand(cmRewindForward, RewindForwardDetected);
  SetMainThreadCommand(cmRewindBackward, RewindBackwardDetected);
  SetMainThreadCommand(cmHold, HoldDetected);
  SetMainThreadCommand(cmRewindStop, RewindStopDetected);
  SetMainThreadCommand(cmUndoLastSort, UndoLastSortDetected);
}

void UninstallDetected() {
  TControlFunctions::HoldTrackers();
  TSetStateThread::SetState(psStop, true);
  DeleteContextMenuKeys();
  // With no main window the shell entries are still removed, but nothing is closed.
  if (frmMain) frmMain->Close();
}

void ConnectMouseActions() {
  TMouseActions& actions = MouseActions();
  actions.PlayClickDetected = PlayClickDetected;
  actions.TargetClickDetected = TargetClickDetected;
  actions.NextTrackClickDetected = NextTrackClickDetected;
  actions.PrevTrackClickDetected = PrevTrackClickDetected;
  actions.NextNSecondsClickDetected = NextNSecondsClickDetected;
  actions.PrevNSecondsClickDetected = PrevNSecondsClickDetected;
  actions.CompositionClickDetected = CompositionClickDetected;
  actions.BackToLastMainPathClickDetected = BackToLastMainPathClickDetected;
  actions.MarkModeClickDetected = MarkModeClickDetected;
  actions.DuplicateModeClickDetected = DuplicateModeClickDetected;
  actions.SetOfPathsClickDetected = SetOfPathsClickDetected;
  actions.PlayControlDropDetected = PlayControlDropDetected;
  // A right click's request goes unchanged to OpenMainMenu with its menu, tag, position and
  // enabled item.
  SetPopupHook([](const TPopupRequest& ARequest) {
    OpenMainMenu(ARequest.Menu, ARequest.Tag, ARequest.Position.X, ARequest.Position.Y,
                 ARequest.EnabledItem);
  });
}

void ConnectMenuActions() {
  MainMenuHooks().OpenFolder = [](const std::string& AFolder, TLastMainPathAction AAction) {
    TControlFunctions::OpenFolder(AFolder, AAction, {}, false);
  };
  MainMenuHooks().SaveSettings = [] { SaveConfig(); };
  MainMenuHooks().UndoLastSort = UndoLastSortDetected;
  // Stored as a function, so each time the menu consults it, it asks afresh whether an undo is
  // pending.
  MainMenuHooks().CanUndoLastSort = TUndoJournal::HasPending;
  MainMenuHooks().AddRegisterKey = [] { AddContextMenuKeys(); };
  MainMenuHooks().DeleteRegisterKey = [] { DeleteContextMenuKeys(); };
  MainMenuHooks().Version = StartUpdate;
  MainMenuHooks().Guide = [] {
    // A closed guide takes the focus shadow off the information panel.
    OpenGuide([] {
      MainThread::Queue([] {
        if (ui::Control* panel = TControlsCollection::BlockControl(block::kInfoPanel))
          TControlsCollection::SetFocusShadow(panel, false);
      });
    });
  };
}

void StartCommands() {
  // Switching to Running before handing on the kept procedures sends every later command straight
  // to RunAfterOpening; swapping the list out first leaves gKept empty whatever the kept
  // procedures do.
  gState = CommandsState::Running;
  std::vector<std::function<void()>> kept;
  kept.swap(gKept);
  for (std::function<void()>& proc : kept) TControlFunctions::RunAfterOpening(std::move(proc));
}

void StopCommands() {
  // Clearing drops procedures still kept from before start-up; later arrivals are dropped by
  // RunOnMainThread.
  gState = CommandsState::Stopped;
  gKept.clear();
}

void CopyModeCycleDetected() {
  // Modulo 3 wraps the cycle: move (2) gives (2 + 1) % 3 = 0, off.
  THighlight::HighlightCopyMode(static_cast<uint8_t>((AppState.btCopyMode + 1) % 3));
}

}  // namespace tunesorter
