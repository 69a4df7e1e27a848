#include "remote/RCServer.h"

#include <memory>
#include <mutex>

#include "framework/Exceptions.h"

namespace tunesorter {

namespace {

std::mutex gLock;  // guards gServer (the pointer, not the server), gPort, gReadTimeOut
std::unique_ptr<TServerClass> gServer;
uint16_t gPort = TRCServer::kDefaultPort;
uint16_t gReadTimeOut = TRCServer::kDefaultReadTimeOut;

}  // namespace

void TRCServer::Configure(uint16_t APort, uint16_t AReadTimeOut) {
  std::lock_guard lock(gLock);
  gPort = APort;
  gReadTimeOut = AReadTimeOut;
}

uint16_t TRCServer::ConfiguredPort() {
  std::lock_guard lock(gLock);
  return gPort;
}

void TRCServer::InitRCServer() {
  std::lock_guard lock(gLock);
  if (!gServer) gServer = std::make_unique<TServerClass>(gPort, gReadTimeOut);
}

void TRCServer::UnInitRCServer() {
  std::unique_ptr<TServerClass> server;
  {
    std::lock_guard lock(gLock);
    server = std::move(gServer);
  }
  // Freed outside the lock: its connection threads may ask for the colour while they end.
  server.reset();
}

bool TRCServer::Exists() {
  std::lock_guard lock(gLock);
  return gServer != nullptr;
}

TServerClass& TRCServer::Server() {
  std::lock_guard lock(gLock);
  if (!gServer) RaiseAssertion("Server not initialized", kUnitName);
  return *gServer;
}

ui::Color TRCServer::GetConnectionColor() {
  std::lock_guard lock(gLock);
  return gServer && gServer->ConnectionCount() > 0 ? kConnectedColor : kNotConnectedColor;
}

}  // namespace tunesorter
