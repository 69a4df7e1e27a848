#pragma once
// Folders of the user's desktop session (the XDG base directories) and whether the program may
// write there.

#include <string>

namespace tunesorter {

// $XDG_DATA_HOME when it is an absolute path, otherwise $HOME/.local/share; no trailing "/".
// Empty when neither is known.
std::string DataHomeFolder();

// True when files can be created in AFolder: it is a writable folder, or it does not exist yet
// and its nearest existing ancestor is a writable folder (so it can be made).
bool CanCreateFilesIn(const std::string& AFolder);

}  // namespace tunesorter
