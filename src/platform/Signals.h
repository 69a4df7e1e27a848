#pragma once
// SIGTERM, SIGINT and SIGHUP delivered as ordinary main-thread calls.

#include <functional>

namespace tunesorter {

// Installs handlers for SIGTERM, SIGINT and SIGHUP. Each signal is forwarded through a
// self-pipe to the Qt event loop, which calls AHandler with the signal number on the main
// thread. Call once, on the main thread, after the QApplication exists.
void InstallTerminationSignals(std::function<void(int ASignal)> AHandler);

}  // namespace tunesorter
