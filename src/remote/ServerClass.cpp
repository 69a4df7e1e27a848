/*
 * Wraps a TCP listener. The constructor wires the accept filter, the connection limit and three
 * callbacks that run on connection threads. Execute gives ServeTurn closures that read and write
 * the connection, plus one that forwards each request to fOnRead. Reply encodes a container as one
 * frame on that connection.
 */
#include "remote/ServerClass.h"

#include "remote/ClientAddress.h"
#include "remote/Frame.h"

namespace tunesorter {

TServerClass::TServerClass(uint16_t APort, uint16_t AReadTimeOut, std::size_t AMaxConnections)
    : fConnection(APort), fReadTimeOut(AReadTimeOut) {
  fConnection.SetAcceptFilter(IsAllowedClientAddress);
  fConnection.SetMaxConnections(AMaxConnections);
  fConnection.SetOnConnect([this](TConnection& AContext) { Connected(AContext); });
  fConnection.SetOnExecute([this](TConnection& AContext) { Execute(AContext); });
  fConnection.SetOnDisconnect([this](TConnection& AContext) { Disconnected(AContext); });
}

TServerClass::~TServerClass() {
  fConnection.ForEachConnection([](TConnection& AContext) {
    if (!AContext.Connected()) return;
    AContext.DiscardInput();
    AContext.Disconnect();
  });
  // Deactivation errors are swallowed because the destructor must not throw.
  try {
    fConnection.SetActive(false);
  } catch (...) {
  }
}

void TServerClass::Connected(TConnection& AContext) {
  try {
    AContext.SetReadTimeOut(fReadTimeOut);
    fContext = &AContext;
  } catch (...) {
    // A failed time-out setting drops the connection, but the connected notification below still
    // runs.
    AContext.Disconnect();
  }
  if (fOnConnected) fOnConnected(AContext);
}

void TServerClass::Execute(TConnection& AContext) {
  if (!AContext.Connected()) return;
  ServeTurn([&AContext](void* AData, std::size_t ASize) { AContext.ReadExact(AData, ASize); },
            [&AContext](const void* AData, std::size_t ASize) { AContext.Write(AData, ASize); },
            [this, &AContext](const TTransportContainer& ARequest) {
              if (fOnRead) fOnRead(*this, AContext, ARequest);
            });
}

void TServerClass::Disconnected(TConnection& AContext) {
  TConnection* expected = &AContext;
  // Clears fContext only while it still names this connection; a newer accepted connection stays
  // recorded.
  fContext.compare_exchange_strong(expected, nullptr);
  if (fOnDisconnected) fOnDisconnected(AContext);
}

void TServerClass::Reply(TConnection& AContext, const TTransportContainer& ATransportContainer) {
  const std::vector<uint8_t> frame = EncodeFrame(ATransportContainer);
  AContext.Write(frame.data(), frame.size());
}

}  // namespace tunesorter
