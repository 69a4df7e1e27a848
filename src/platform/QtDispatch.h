#pragma once
// Connects the main-thread call list to the Qt event loop: each posted call wakes the loop,
// which then drains the list. Call once on the main thread after the QApplication exists.

namespace tunesorter {
void InstallQtDispatch();
}
