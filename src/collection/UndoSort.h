#pragma once
// Undoing the most recent sort action of the journal (collection/UndoJournal.h) that is not
// undone yet.
//
// A move: the file goes back to its old folder under its old name, or under a free name when
// that name is taken now (never replacing a file; the folder is made again when it has gone);
// its entry goes back into the play list at its old index when that folder is under the
// current main path, and then it becomes the current composition, playing from the start.
// A copy: the copy is deleted only when it is unchanged (the size and last write recorded, and
// the same bytes as the source while the source exists); otherwise it is kept.
// An action whose result has gone, or a changed copy, is dropped from the journal, so the next
// undo takes the one before it. Each undo confirms like a sort: the prompt "Undone" (while
// rolled down) and a flash of the corner the action had used. What went wrong, and an empty
// journal, are told in a message.
//
// Threading: UndoLastSortDetected may be called from any thread and returns at once; the undo
// runs on a worker in its turn of the mount line (playback/MountQueue.h), so it never overlaps
// a mount pipeline or the opening of a folder, and sorts asked for before it are done first.

#include <cstdint>
#include <string>

namespace tunesorter {

enum TUndoResult : uint8_t {
  urNothing = 0,      // the journal holds nothing to undo
  urMovedBack = 1,    // a moved file is back in its old folder
  urCopyDeleted = 2,  // an unchanged copy was deleted
  urCopyKept = 3,     // the copy has changed since: kept, the action dropped
  urGone = 4,         // the result of the action has gone: the action dropped
  urFail = 5,         // the file could not be moved back or deleted; the action stays
};

// The messages of the undo (texts exact).
inline constexpr const char* kUndoNothingMessage = "Nothing to undo";
std::string UndoGoneMessage(const std::string& ADestination);
std::string UndoCopyKeptMessage(const std::string& ADestination);
std::string UndoFailMessage(const std::string& ADestination);

namespace TControlFunctions {
// Undoes the most recent action not undone yet (see above) and returns what happened; the
// message of a result other than urMovedBack and urCopyDeleted is handed to the main thread
// to be shown. Runs on a worker that holds the turn of the mount line.
TUndoResult UndoLastSort();
}  // namespace TControlFunctions

// The action behind mailbox code 31, the menu item "Undo last sort" and the tray's "Undo".
void UndoLastSortDetected();

}  // namespace tunesorter
