#pragma once
// The remote control as the main window offers it: the menu item "Remote control listner on /
// off" that switches the TCP listener and host discovery, the indicator (block 36) that shows
// the listener (hidden: off; red: on, no client; green: a client is connected) and the
// requests that reach the player's event procedures.
//
// Threading: the switch and Stop run on the main thread. The connection notifications and
// the requests run on connection threads; they set the indicator through the main thread.

#include <cstdint>

#include "remote/RemoteCommands.h"

namespace tunesorter {

namespace TRemoteControl {

// The port of discovery: 1081 unless changed (tests; the TUNESORTER_DISCOVERY_PORT environment
// variable through Connect).
uint16_t DiscoveryPort();
void SetDiscoveryPort(uint16_t APort);

// Connects the menu item and the indicator's refresh (showing the application again, changing
// the view) to the listener. Takes the ports from the environment when it names them
// (TUNESORTER_RC_PORT, TUNESORTER_DISCOVERY_PORT). Main thread, at start-up.
void Connect();

// The menu item: switches the listener off when the main window's indicator is visible,
// otherwise on (server, handlers, activation, discovery). An activation failure (the port is
// taken) propagates after the server object has been created; the indicator is then left as
// it was. A failure to start discovery is not reported here.
void ListnerOnOffClick();

// Start-up: switches the listener on when AppState.bEnableRCOnStart is true. An activation
// failure is shown as a message.
void StartAtStartUp();

// Shutdown: stops discovery, then the server.
void Stop();

// The actions the requests carry out (the player's event procedures unless replaced; tests
// and benchmarks replace them). Set before the listener is switched on.
void SetActions(TRemoteActions AActions);

// The indicator of the active window (and of the main window when it is another): visible
// exactly when a server exists, filled with AColor. Main thread.
void SetIndicator(uint32_t AColor);

}  // namespace TRemoteControl

}  // namespace tunesorter
