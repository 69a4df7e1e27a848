#pragma once
// Opening a main path (a folder, or a single audio file) with its one step of history, and the
// openers that lead to it: the start-up, the back button, a drop on the play control and the
// argument a second start hands over.
//
// Threading: main thread only. The play list is built there under the wait window, and the
// play list and the controls are main-thread structures; callers on other threads hand the
// call over (see app/Commands.h).

#include <functional>
#include <string>

#include "app/AppState.h"

namespace tunesorter {

namespace TControlFunctions {

// Opens AFolderPath (folder or supported audio file) and starts playing AComposition at
// AppState.iCurrentTime, or the first entry at the start position when AComposition is empty.
// A composition that is not an entry of the new play list (its file vanished, or it lies
// outside the opened folder) is replaced by the first entry at the start position, so the
// player never sits in the play state with nothing to step from. Does nothing for an empty
// path. The arguments are copied at entry: they may name fields of AppState that the opening
// itself changes. The opening takes its turn in the mount line (playback/MountQueue.h): when no
// mount or opening is under way it is done when this returns; otherwise it is done on the main
// thread after the ones asked for before it, and this returns at once.
void OpenFolder(const std::string& AFolderPath, TLastMainPathAction ALastMainPathAction,
                const std::string& AComposition, bool ADuplicateModeOn);
// The part of the opening that builds the play list: a folder's play list, a single supported
// file as a one-entry list ("File <path> not supported" for another file), or, in duplicate
// mode, the current list reduced by the duplicate hook.
void OpenFolderFinal(const std::string& APath, bool ADuplicateModeOn);

// True while OpenFolder runs (it may serve queued calls while it waits).
bool IsOpeningFolder();
// Runs AProc at once when no opening runs, otherwise queues it to run after the outermost
// opening has returned.
void RunAfterOpening(std::function<void()> AProc);

// Connection points of the opening; an empty one does nothing. Main thread.
// Reduces the current play list to its groups of duplicates (duplicate mode on). Empty:
// duplicate mode keeps the current play list unreduced.
void SetLeaveOnlyDuplicatesHook(std::function<void()> AHook);
// Rebuilds the rows of the play-list window for the new play list, if that window exists.
void SetPlayListWindowRefreshHook(std::function<void()> AHook);
// Runs that hook (after a change of the play list outside an opening). Main thread.
void RefreshPlayListWindow();

}  // namespace TControlFunctions

// The openers (main thread).

// Start-up: opens the saved main path and resumes the saved composition at the saved position.
// AArgument (argument 1, absolute, may be empty): a folder is opened as the main path like a
// drop on the play control; a supported audio file inside the saved main path is the
// composition to start with (from its start unless it is the saved composition); another
// supported audio file is opened like a drop; anything else is ignored. A saved main path
// that does not exist now is not opened, so the saved composition and position stay.
void OpenMainPathAtStartUp(const std::string& AArgument);
// The back button: re-opens the last main path (and forgets it); nothing when there is none.
void BackToLastMainPathClickDetected();
// A folder or a file dropped on the play control (a symbolic link is resolved to its target).
void PlayControlDropDetected(const std::string& APath);
// The argument of a second start (mailbox code 11): a folder opens as the main path, an audio
// file of the current play list is played like a row click, another supported audio file is
// opened like a drop; anything else changes nothing.
void HandOverDetected(const std::string& AArgument);

}  // namespace tunesorter
