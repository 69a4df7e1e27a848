#pragma once
// The player's tray icon: made at start-up with the hint "Tunesorter" and the scheme's menu
// icon, its mouse-downs routed to IconMouseDown (left: roll the application down or bring it
// back; right: the tray menu at the cursor), its hint following the title refresh, freed at
// shutdown.
//
// While the icon shows in a tray of the desktop, rolling down hides the windows; on a desktop
// without a tray it minimises them, so the player can always be brought back.
//
// Threading: main thread only.

#include <string>

#include "platform/ui/TrayIcon.h"

namespace tunesorter {

inline constexpr const char* kTrayIconHint = "Tunesorter";

// Creates and shows the tray icon (once), connects its hint to the title refresh and sets the
// roll-down to hide the windows while a tray shows the icon.
void CreateTrayIcon();
// Removes and frees the tray icon; the title refresh then reaches no hint, and rolling down
// minimises.
void FreeTrayIcon();
// The tray icon, or none.
ui::TrayIcon* TrayIcon();
// The scheme named ASchemeName gives the icon its picture (the plain icon when it has none).
void SetTrayIconScheme(const std::string& ASchemeName);

}  // namespace tunesorter
