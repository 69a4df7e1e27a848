#pragma once
// Where the program's own files live.
//
// Everything placed "beside the program" is resolved against the folder of the executable
// (/proc/self/exe), never against the current directory.

#include <string>

namespace tunesorter {

// The folder of the executable, with a trailing "/".
std::string ProgramFolder();

// The full path of the running executable (empty when /proc/self/exe cannot be read).
std::string ExecutablePath();

// The folder of the settings file, with a trailing "/": the program folder when it is
// writable, otherwise $XDG_CONFIG_HOME/Tunesorter/ (default ~/.config/Tunesorter/), created
// when missing.
std::string SettingsFolder();

// APath made absolute against the current directory (unchanged when already absolute or
// empty).
std::string AbsolutePath(const std::string& APath);

}  // namespace tunesorter
