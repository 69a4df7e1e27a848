#pragma once
// The event procedures that are neither play control nor volume: the hold flag, the set of
// target folders, the mark and duplicate modes, the change between the main view and the
// play-list view, rolling the application down to the tray and back.
//
// Threading: the procedures may be called from any thread (clicks on the main thread, mailbox
// commands on the parameter catcher, remote requests on a connection thread). Those that
// change windows run their work on the main thread: called elsewhere they hand it there and
// wait for it. The hooks are set on the main thread before the windows are used.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ui/Types.h"

namespace tunesorter {

namespace ui {
class Form;
}

// Sets AppState.bHoldDetected (the hold action of a pressed block).
void HoldDetected();
// Selects the set of target folders ANumber (0 to 4); pressing the active set selects set 0.
void SetOfPathsClickDetected(uint8_t ANumber);
// Switches mark mode to the opposite of AppState.bMarkModeOn.
void MarkModeClickDetected();
// Opens the main path again with duplicate mode switched to the opposite.
void DuplicateModeClickDetected();

// Switches between the main view and the play-list view (nothing but the re-mark of the
// marked corner while the application is rolled down). Without a play-list window connected
// (SetPlayListWindowHooks) the main window stays.
void ChangeView();
// Creates and shows the play-list window when none exists. Main thread (queued by ChangeView).
void ShowPlayListView();
// Shows the main window again after the play-list window has closed. Main thread.
void ShowMainView();
// Hides the main window.
void HideMainWindow();

// Hides (AVisible false) or shows the active window. Without a tray on the desktop the window
// is minimised instead of hidden (see SetRollDownHooks), so it can always be brought back.
void ShowHideApp(bool AVisible);

namespace TControlFunctions {
// Rolls the application down to the tray (AEnable false: the trackers held, the window
// hidden, AppState.bAppVisible false) or shows it again (true).
void ApplicationVisible(bool AEnable);
}  // namespace TControlFunctions

// The play-list window, connected when it exists in the program. Both run on the main thread.
struct TPlayListWindowHooks {
  // Creates the play-list window ("frmPlayList") with its blocks bound, stores it and returns
  // it, not shown yet.
  std::function<ui::Form*()> Create;
  // Sets the window's close kind to 0 and closes it; its close brings the main view back.
  std::function<void(ui::Form& AWindow)> Close;
};
void SetPlayListWindowHooks(TPlayListWindowHooks AHooks);

// The desktop's tray and the window's minimised state. Empty members: no tray, and no way to
// minimise (the window is then left shown when rolled down).
struct TRollDownHooks {
  std::function<bool()> TrayAvailable;
  std::function<void(ui::Form& AWindow)> Minimize;
  std::function<void(ui::Form& AWindow)> Restore;
};
void SetRollDownHooks(TRollDownHooks AHooks);
// The roll-down hooks of a desktop without a tray icon of ours: rolling down minimises the
// window and showing restores it, so the desktop keeps a way back to it.
void MinimiseOnRollDown();

// The remote-control indicator (block 36): the connection colour while the server is active,
// none otherwise. Empty: the server is not active.
void SetRemoteControlIndicatorQuery(std::function<std::optional<ui::Color>()> AQuery);

}  // namespace tunesorter
