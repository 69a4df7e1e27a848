#pragma once
// TRCServer: the process-wide switch that owns the application's one TServerClass.
//
// Threading: InitRCServer, UnInitRCServer and the accessor run on the main thread;
// Exists and GetConnectionColor may be called from any thread.

#include <cstdint>

#include "platform/ui/Types.h"
#include "remote/ServerClass.h"

namespace tunesorter {

class TRCServer {
 public:
  static constexpr const char* kUnitName = "RCServerUnit";
  static constexpr uint16_t kDefaultPort = 1080;
  static constexpr uint16_t kDefaultReadTimeOut = 10000;
  static constexpr ui::Color kConnectedColor = 0xFF008000;
  static constexpr ui::Color kNotConnectedColor = 0xFFFF0000;

  // Creates the server (port and read time-out as configured, not yet active) when none
  // exists.
  static void InitRCServer();
  // Frees the server when one exists (its connections are disconnected).
  static void UnInitRCServer();
  static bool Exists();
  // The server; EAssertionFailed "Server not initialized" when there is none.
  static TServerClass& Server();
  // Green while a server exists with at least one connection, red otherwise.
  static ui::Color GetConnectionColor();

  // The port and read time-out of the servers created from now on (1080 and 10000 unless
  // changed; tests and the TUNESORTER_RC_PORT environment variable change the port).
  static void Configure(uint16_t APort, uint16_t AReadTimeOut);
  static uint16_t ConfiguredPort();
};

}  // namespace tunesorter
