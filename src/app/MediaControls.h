#pragma once
// The desktop's media controls (sound menus, media keys of Wayland desktops, phone and watch
// widgets) reach the player over MPRIS 2 as "org.mpris.MediaPlayer2.tunesorter".
//
// Play, pause, next and previous go through the command table, exactly as the mailbox codes 1
// to 3 do, so a key, a mailbox message and a desktop control cannot disagree: Play and Pause
// send code 1 only when the player is not playing, or is playing. Stop, Raise, Quit, the
// volume and the position run on the main thread after any folder opening, as the menus and
// the close button do. Without a session bus the player runs without media controls and says
// nothing.
//
// Threading: main thread.

#include "platform/MprisService.h"

namespace tunesorter {

// The player as the desktop's media controls see it. Main thread.
TMprisState ReadMediaControlsState();

// Takes the bus name and starts announcing the player's changes (a look every 250 ms).
// Returns whether the media controls are on the bus.
bool StartMediaControls();
// Leaves the bus. Nothing when they were not started.
void StopMediaControls();

}  // namespace tunesorter
