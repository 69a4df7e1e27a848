#pragma once
// TServerClass: a TCP listener that frames the remote-control messages, answers the
// keep-alive itself and hands every other request to the application.
//
// Each accepted connection (only from the addresses IsAllowedClientAddress lets in) is served
// on its own thread: the read time-out is set, the connected notification runs, then one
// frame after another is read (Frame.h) until an error, a time-out or a disconnection ends the
// connection; the disconnected notification runs last. Any error while serving a request
// closes that connection only.
//
// Threading: create, activate and free it on one thread (the main thread in the program).
// The notifications and the read handler run on the connection threads, several at a time
// when several clients are connected. Freeing the server waits for the connection threads
// (serving the main thread meanwhile).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/net/TcpListener.h"
#include "remote/TransportContainer.h"

namespace tunesorter {

class TServerClass;

using TConnection = net::TcpConnection;
using TConnectionNotify = std::function<void(TConnection& AContext)>;
using TReadProc = std::function<void(TServerClass& AServer, TConnection& AContext,
                                     const TTransportContainer& AData)>;

class TServerClass {
 public:
  // The most clients served at once; a client beyond them is disconnected as soon as it
  // connects. Each client has a thread of its own: the limit keeps a flood of connections
  // from starting threads without end, and is far above what a household's remotes need.
  static constexpr std::size_t kMaxConnections = 128;

  // The listener is created on APort (0: a port the system chooses) and not yet active.
  TServerClass(uint16_t APort, uint16_t AReadTimeOut,
               std::size_t AMaxConnections = kMaxConnections);
  // Disconnects every connection, deactivates the listener (ignoring errors) and waits for
  // the connection threads.
  ~TServerClass();
  TServerClass(const TServerClass&) = delete;
  TServerClass& operator=(const TServerClass&) = delete;

  // Set the handlers while inactive.
  void SetOnConnected(TConnectionNotify AProc) { fOnConnected = std::move(AProc); }
  void SetOnDisconnected(TConnectionNotify AProc) { fOnDisconnected = std::move(AProc); }
  void SetOnRead(TReadProc AProc) { fOnRead = std::move(AProc); }

  // Throws net::NetError when the port cannot be bound; the server then stays inactive.
  void SetActive(bool AActive) { fConnection.SetActive(AActive); }
  bool Active() const { return fConnection.Active(); }
  uint16_t Port() const { return fConnection.Port(); }
  std::size_t ConnectionCount() const { return fConnection.ConnectionCount(); }
  uint16_t ReadTimeOut() const { return fReadTimeOut; }

  // Sends ATransportContainer to AContext as one frame. On AContext's thread.
  void Reply(TConnection& AContext, const TTransportContainer& ATransportContainer);

 private:
  void Connected(TConnection& AContext);
  void Execute(TConnection& AContext);
  void Disconnected(TConnection& AContext);

  net::TcpListener fConnection;
  uint16_t fReadTimeOut;
  // The most recently accepted connection, while it lasts.
  std::atomic<TConnection*> fContext{nullptr};
  TConnectionNotify fOnConnected;
  TConnectionNotify fOnDisconnected;
  TReadProc fOnRead;
};

}  // namespace tunesorter
