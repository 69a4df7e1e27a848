#pragma once
// Starting another program.

#include <string>

namespace tunesorter {

// Gives the file AProgram the right to be executed (by whoever may read it) and starts it
// detached: without arguments, in the current directory, outliving this process. False when
// the file cannot be made executable or does not start.
bool StartProgramDetached(const std::string& AProgram);

}  // namespace tunesorter
