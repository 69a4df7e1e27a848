#pragma once
// Opening a main path (a folder, or a single audio file) with its one step of history.
//
// Threading: main thread (the play list is built there under the wait window).

#include <string>

#include "app/AppState.h"

namespace tunesorter {

namespace TControlFunctions {

// Opens AFolderPath (folder or supported audio file) and starts playing AComposition at
// AppState.iCurrentTime, or the first entry at the start position when AComposition is empty.
// Does nothing for an empty path.
void OpenFolder(const std::string& AFolderPath, TLastMainPathAction ALastMainPathAction,
                const std::string& AComposition, bool ADuplicateModeOn);
// The part of the opening that builds the play list.
void OpenFolderFinal(const std::string& APath, bool ADuplicateModeOn);

}  // namespace TControlFunctions

}  // namespace tunesorter
