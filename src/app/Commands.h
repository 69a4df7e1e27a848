#pragma once
// The procedures behind the mailbox commands (the shared memory mailbox of a second start and
// of the keyboard hook), the copy-mode cycle of the global key, and the click actions.
//
// Threading decision: the parameter catcher calls DispatchCommand on its own thread, but every
// procedure of the table touches main-thread structures (the play list, the controls, the
// opening of folders). So each slot only queues its procedure to the main thread
// (MainThread::Queue, first in, first out, the catcher never waits) and the procedure runs
// there:
// - before StartCommands (the start-up sequence has not finished) a command is kept and runs
//   when StartCommands is called;
// - while a folder is being opened (the opening serves queued calls while it waits for the
//   play list) a command is kept and runs after the opening;
// - after StopCommands (the shutdown sequence has begun) a command is dropped, so nothing
//   reaches the composition or the play list while they are taken down.

#include <cstdint>
#include <functional>

namespace tunesorter {

// Fills the slots of the table: codes 1 to 16, 18 to 25 and 27 to 31. Any thread; called by
// the start-up sequence before the parameter catcher starts.
void RegisterCommands();
// Connects the click and drop actions of the mouse handling that these procedures, the play
// control and the folder openers serve, and the right click to the main window's menus. Main
// thread, before the windows get their handlers.
void ConnectMouseActions();
// Connects the menu items that open a folder as the main path ("Choose folder" for the play
// Connects the menu items that open a folder as the main path ("Choose folder" for the play
// button, "Go to this folder") to the opening of folders, "Undo last sort" to the undo, and the
// two items that add and delete the program's entries in the file manager's menus. Main thread.
void ConnectMenuActions();
// Start-up finished: the kept commands run, later ones run as they come. Main thread.
void StartCommands();
// Shutdown began: kept and later commands are dropped. Main thread.
void StopCommands();

// The copy mode cycle of the global key: off -> copy -> move -> off. Main thread.
void CopyModeCycleDetected();

// Code 25, a second start with the uninstall switch: the time-line trackers held, playback
// stopped, the program's entries in the file manager's menus removed (system/ShellEntries.h)
// and the main window closed, which ends the program. Main thread.
void UninstallDetected();

}  // namespace tunesorter
