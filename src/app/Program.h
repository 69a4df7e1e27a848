#pragma once
// The program entry's decisions, apart from the window toolkit: which shared memory name marks
// the running instance, and what a second start hands over to it.

#include <string>

namespace tunesorter {

// The exact first argument that asks for the shell entries to be removed (case-sensitive).
inline constexpr const char* kUninstallSwitch = "/uninstall";

// The name of the mailbox: "TunesorterFileOfMemory", or the value of the environment variable
// TUNESORTER_SHM_NAME when it is set (tests run beside a real player that way).
std::string MemoryFileName();

// Argument 1 as the program uses it: "/uninstall" unchanged, any other text a path made
// absolute against the current directory, empty when there is none.
std::string NormalizeArgument(const std::string& AArgument);

// Asks whether another instance runs. If one does, hands it AArgument (code 25 for
// "/uninstall", code 11 for any other non-empty argument, nothing for none) and returns true:
// this process then ends without a window. Returns false for the first instance.
bool HandOverToRunningInstance(const std::string& AArgument);

}  // namespace tunesorter
