#pragma once
// The tray menu: the threaded popup menu opened by a right click on the tray icon, with the
// play-state items ("Play" shown while paused or stopped, "Pause" while playing), the steps to
// the next and previous composition and "Close".
//
// The items are the rows of TrayMenuItems(): the row of a new item goes at its place there.
//
// Threading: main thread only (IconMenuChange of the play control hands its change here).

#include <memory>

#include "playback/PlayControl.h"
#include "views/PopupMenu.h"
#include "views/PopupMenuItem.h"

namespace tunesorter {

// The sub-menu marker and the hide delay of the tray menu.
inline constexpr const char* kTrayMenuMarker = ">>";
inline constexpr uint16_t kTrayMenuHideDelay = 1000;

// The tray menu's items, in their order.
TPopupMenuItems TrayMenuItems();

// The tray menu, or none before BuildTrayMenu and after FreeTrayMenu.
TPopupMenu* TrayMenu();
// Creates the tray menu (unless it exists), dressed in the scheme's look at each opening, and
// makes it follow the play state.
void BuildTrayMenu();
// Frees the tray menu; the play state's changes then reach no menu.
void FreeTrayMenu();
// Opens the tray menu at the screen point (AX, AY); nothing before it exists.
void OpenTrayMenu(int AX, int AY);
// Shows "Play" and "Pause" as AItems says.
void ShowIconMenuItems(const TControlFunctions::TIconMenuItems& AItems);
// "Close": the click of the close control of the active window.
void CloseFromTrayMenu();

}  // namespace tunesorter
