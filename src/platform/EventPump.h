#pragma once
// Letting the user interface react while the main thread waits in a loop of its own (the
// cancel button of a wait window, repaints of a progress bar).

namespace tunesorter {

// On the main thread, handles the window events that are pending, for at most AMaxMs
// milliseconds; elsewhere, or without an application object, does nothing.
void ProcessPendingEvents(int AMaxMs = 10);

// Ends the application's message loop with the exit code 0: the loop returns once the event
// being handled is done. Main thread; nothing while no loop runs.
void QuitMessageLoop();

}  // namespace tunesorter
