#pragma once
// The numbered commands that reach the running instance through the shared memory mailbox,
// and the message format that carries them.
//
// A message is "<date-time>; <code>; <argument>". DispatchCommand runs the procedure of the
// code's low 8 bits. Each code has one slot; the slots start empty (no action) and are filled
// by the code that builds each procedure, with SetCommand, before the parameter catcher starts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/MailboxMessage.h"  // MakeCommandMessage, the writers' form

namespace tunesorter {

enum TCommandCode : uint8_t {
  cmPlayClick = 1,            // play or pause
  cmNextTrack = 2,            // next composition
  cmPrevTrack = 3,            // previous composition
  cmVolumeUp = 4,             // one volume step up
  cmVolumeDown = 5,           // one volume step down
  cmSoundClick = 6,           // mute or unmute
  cmNextNSeconds = 7,         // forward 2 s
  cmPrevNSeconds = 8,         // back 2 s
  cmChangeView = 9,           // switch between the main and the play-list view
  cmApplicationVisible = 10,  // roll down or show, the opposite of AppState.bAppVisible
  cmHandOver = 11,            // a second start's argument: no action
  cmTargetTopLeft = 12,       // a click on a target area of the active window
  cmTargetTopRight = 13,
  cmTargetBottomLeft = 14,
  cmTargetBottomRight = 15,
  cmCopyModeCycle = 16,  // off -> copy -> move -> off
  cmSetOfPaths0 = 18,    // 18 to 22: choose the set of target folders 0 to 4
  cmSetOfPaths4 = 22,
  cmMarkModeClick = 23,
  cmDuplicateModeClick = 24,
  cmUninstall = 25,  // stop, remove the shell entries, close the player
  cmRewindForward = 27,
  cmRewindBackward = 28,
  cmHold = 29,
  cmRewindStop = 30,  // winding ends (the release of a held winding key)
  cmUndoLastSort = 31,  // undo the last sort
};

// A procedure of the table; receives the message's argument (no command uses it so far).
using TCommandProc = std::function<void(const std::string& AArgument)>;

// Fills (or with an empty proc, clears) the slot of ACode. Thread-safe.
void SetCommand(uint8_t ACode, TCommandProc AProc);
// Empties every slot. Thread-safe.
void ClearCommands();

// Runs the procedure of the low 8 bits of ACode (a decimal number, blanks around it allowed)
// on the calling thread. A code that is not a decimal number, or a code without a procedure,
// does nothing. Returns true when a procedure ran.
bool DispatchCommand(const std::string& ACode, const std::string& AArgument);

struct TCommandMessage {
  std::string Code;
  std::string Argument;
};

// Splits a raw message: the date-time up to the first ";" is dropped (a message without ";"
// is taken whole as the code), then the code runs up to the next ";" and the rest is the
// argument; both trimmed of blanks and control characters.
TCommandMessage ParseCommandMessage(const std::string& ARaw);

}  // namespace tunesorter
