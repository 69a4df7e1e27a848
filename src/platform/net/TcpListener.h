#pragma once
// A TCP server that runs each accepted connection on its own thread.
//
// Activated, it listens on its port on every IPv4 address and, when the system has IPv6, on
// every IPv6 address. Each accepted connection (that the accept filter lets in) gets a thread
// that calls OnConnect once, then OnExecute again and again while the connection is up, then
// OnDisconnect. An exception thrown by OnConnect or OnExecute ends the connection (it is not
// passed on). The live connections are kept in a list under the connection-list lock.
//
// Threading: configure and switch the listener from one thread (the main thread in the
// program). The handlers run on the connection threads. Deactivating waits for every
// connection thread to end; on the main thread that wait serves synchronised calls, so a
// handler that waits for the main thread still ends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/NetAddress.h"
#include "platform/net/TcpConnection.h"

namespace tunesorter::net {

class TcpListener {
 public:
  using Handler = std::function<void(TcpConnection& AConnection)>;
  using AcceptFilter = std::function<bool(const NetAddress& APeer)>;

  explicit TcpListener(uint16_t ADefaultPort);
  // Deactivates.
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Set these while inactive.
  void SetOnConnect(Handler AHandler);
  void SetOnExecute(Handler AHandler);
  void SetOnDisconnect(Handler AHandler);
  // A peer for which AFilter is false is closed at once, without a thread. Empty: all pass.
  void SetAcceptFilter(AcceptFilter AFilter);
  // A peer that arrives while AMax connections are live is closed at once, without a thread.
  // 0 (the default): no limit.
  void SetMaxConnections(std::size_t AMax);

  // True: binds and listens (throws NetError when the IPv4 socket cannot be bound; the
  // listener then stays inactive). False: stops accepting, disconnects every connection and
  // waits for their threads. Deactivation does not throw.
  void SetActive(bool AActive);
  bool Active() const;
  // The port bound: the default port, or the one the system chose for port 0. 0 while inactive.
  uint16_t Port() const;

  // Calls AProc for each live connection under the connection-list lock.
  void ForEachConnection(const std::function<void(TcpConnection&)>& AProc);
  std::size_t ConnectionCount() const;

  // The state that the connection threads share with the listener (defined in the source).
  struct Shared;

 private:
  void Deactivate();
  void AcceptLoop();

  uint16_t fDefaultPort;
  std::shared_ptr<Shared> fShared;
  std::thread fAcceptThread;
};

}  // namespace tunesorter::net
