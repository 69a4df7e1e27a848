#pragma once
// The program entry's decisions, apart from the window toolkit: which shared memory name marks
// the running instance, and what a second start hands over to it.

#include <memory>
#include <string>

#include "app/MemoryFile.h"

namespace tunesorter {

// The exact first argument that asks for the shell entries to be removed (case-sensitive).
inline constexpr const char* kUninstallSwitch = "/uninstall";

// The name of the mailbox: "TunesorterFileOfMemory", or the value of the environment variable
// TUNESORTER_SHM_NAME when it is set (tests run beside a real player that way).
std::string MemoryFileName();

// Argument 1 as the program uses it: "/uninstall" unchanged, any other text a path made
// absolute against the current directory, empty when there is none.
std::string NormalizeArgument(const std::string& AArgument);

// The message of a mailbox that cannot be created; the program ends after it.
inline constexpr const char* kMemoryFileFatalMessage =
    "Fatal error. Can`t create memory file. App are going shutdown";

enum class TInstanceClaim {
  icFirst,        // this process holds the mailbox: it is the running instance
  icHandedOver,   // another instance holds it and got the argument: end with code 0
  icUnusable,     // the mailbox cannot be created (a folder in its place, no permission)
};

// Decides, before anything else is done, whether this process becomes the running instance:
// it takes the mailbox's lock, so of any number of simultaneous starts exactly one wins. A
// loser hands the winner AArgument (code 25 for "/uninstall", code 11 for any other non-empty
// argument, nothing for none). The claimed mailbox is kept for the parameter catcher
// (TakeClaimedMemoryFile) and released at exit. Main thread, once.
TInstanceClaim ClaimInstance(const std::string& AArgument);

// The mailbox ClaimInstance holds when it is named AFileName, handed over once; empty otherwise.
std::unique_ptr<TMemoryFile> TakeClaimedMemoryFile(const std::string& AFileName);

// Writes the command message of AArgument into the mailbox AFileName held by another process
// (nothing for an empty argument), waiting until the holder has opened it for messages. False
// when the holder ended before that.
bool HandOver(const std::string& AFileName, const std::string& AArgument);

}  // namespace tunesorter
