/*
 * Runs the listener's sockets and threads. SetActive binds one port for IPv4 and, where possible,
 * IPv6, then starts AcceptLoop, which hands each admitted client to a detached thread running
 * RunConnection. Every connection thread holds its own reference to Shared, which holds the
 * handlers, sockets, wake pipe and connection list. Deactivate stops the accept loop, disconnects
 * every connection and waits until Threads reaches zero.
 */
#include "platform/net/TcpListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <vector>

#include "platform/MainThread.h"
#include "platform/net/Socket.h"

namespace tunesorter::net {

// What the connection threads share with the listener; they keep it alive until they end.
struct TcpListener::Shared {
  Handler OnConnect;
  Handler OnExecute;
  Handler OnDisconnect;
  AcceptFilter Filter;
  std::size_t MaxConnections = 0;

  std::vector<SocketHandle> Listening;
  WakePipe Wake;
  std::atomic<bool> Active{false};
  std::atomic<uint16_t> Port{0};

  mutable std::mutex ConnectionsLock;  // the connection-list lock
  std::list<std::shared_ptr<TcpConnection>> Connections;
  std::atomic<int> Threads{0};
};

namespace {

void RunConnection(std::shared_ptr<TcpListener::Shared> AShared,
                   std::shared_ptr<TcpConnection> AConnection) {
  auto& shared = *AShared;
  try {
    if (shared.OnConnect) shared.OnConnect(*AConnection);
  } catch (...) {
    // A failed OnConnect still goes through the steps below, because the loop then sees the
    // connection down and skips OnExecute.
    AConnection->Disconnect();
  }
  while (AConnection->Connected()) {
    try {
      if (shared.OnExecute) shared.OnExecute(*AConnection);
      else AConnection->Disconnect();
    } catch (...) {
      AConnection->Disconnect();
    }
  }
  AConnection->DiscardInput();
  AConnection->Disconnect();
  try {
    if (shared.OnDisconnect) shared.OnDisconnect(*AConnection);
  } catch (...) {
  }
  {
    // The connection leaves the list before its socket is closed, so no ForEachConnection callback
    // reaches a closed descriptor; the shutdown lock in CloseSocket keeps a concurrent Disconnect
    // off it.
    std::lock_guard lock(shared.ConnectionsLock);
    shared.Connections.remove(AConnection);
  }
  AConnection->CloseSocket();
  AConnection.reset();
  // The count drops last, after the socket is closed and this thread's connection reference
  // released, so a Deactivate that sees zero has no thread still using a connection.
  --shared.Threads;
  MainThread::NotifyWake();
}

}  // namespace

TcpListener::TcpListener(uint16_t ADefaultPort)
    : fDefaultPort(ADefaultPort), fShared(std::make_shared<Shared>()) {}

TcpListener::~TcpListener() {
  Deactivate();
}

void TcpListener::SetOnConnect(Handler AHandler) {
  fShared->OnConnect = std::move(AHandler);
}
void TcpListener::SetOnExecute(Handler AHandler) {
  fShared->OnExecute = std::move(AHandler);
}
void TcpListener::SetOnDisconnect(Handler AHandler) {
  fShared->OnDisconnect = std::move(AHandler);
}
void TcpListener::SetAcceptFilter(AcceptFilter AFilter) {
  fShared->Filter = std::move(AFilter);
}
void TcpListener::SetMaxConnections(std::size_t AMax) {
  fShared->MaxConnections = AMax;
}

bool TcpListener::Active() const {
  return fShared->Active;
}

uint16_t TcpListener::Port() const {
  return fShared->Port;
}

void TcpListener::SetActive(bool AActive) {
  if (!AActive) {
    Deactivate();
    return;
  }
  if (fShared->Active) return;
  std::vector<SocketHandle> listening;
  // A throw from this bind or from listen below leaves fShared untouched, and the local vector
  // closes any socket already made, so the listener stays inactive.
  listening.push_back(BindWildcard(AF_INET, SOCK_STREAM, fDefaultPort));
  // With a default port of 0 the system picks one, e.g. 40001, and the IPv6 socket is then bound
  // to 40001 too, so both families share the reported port.
  const uint16_t port = BoundPort(listening.front().Get());
  try {
    // IPv6 on the same port; a system without IPv6 listens on IPv4 only.
    listening.push_back(BindWildcard(AF_INET6, SOCK_STREAM, port));
  } catch (const NetError&) {
  }
  for (SocketHandle& socket : listening)
    if (::listen(socket.Get(), SOMAXCONN) != 0) throw NetError("Could not listen on socket");
  fShared->Listening = std::move(listening);
  fShared->Port = port;
  fShared->Active = true;
  fAcceptThread = std::thread([this] { AcceptLoop(); });
}

void TcpListener::AcceptLoop() {
  Shared& shared = *fShared;
  while (shared.Active) {
    for (const std::size_t index : WaitReadable(shared.Listening, shared.Wake)) {
      sockaddr_storage peer{};
      socklen_t length = sizeof peer;
      SocketHandle client(::accept4(shared.Listening[index].Get(),
                                    reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
      if (!client.Valid()) continue;
      const NetAddress address = FromSockaddr(peer);
      if (shared.Filter && !shared.Filter(address)) continue;  // closed here
      // Each message goes out as soon as it is written: the exchanges are requests and replies.
      int on = 1;
      ::setsockopt(client.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      auto connection = std::make_shared<TcpConnection>(std::move(client), address);
      {
        std::lock_guard lock(shared.ConnectionsLock);
        // Over the limit: closed here (the connection's destructor closes the socket).
        if (shared.MaxConnections != 0 && shared.Connections.size() >= shared.MaxConnections)
          continue;
        shared.Connections.push_back(connection);
      }
      // Threads is raised before the thread exists, so Deactivate cannot see zero while a thread
      // is still starting; a failed start undoes both the count and the list entry.
      ++shared.Threads;
      try {
        std::thread(RunConnection, fShared, connection).detach();
      } catch (const std::system_error&) {
        // No thread for it: the connection is dropped.
        std::lock_guard lock(shared.ConnectionsLock);
        shared.Connections.remove(connection);
        --shared.Threads;
      }
    }
  }
}

void TcpListener::Deactivate() {
  Shared& shared = *fShared;
  // The exchange makes a second call, such as the destructor's after SetActive(false), return at
  // once.
  if (!shared.Active.exchange(false)) return;
  shared.Wake.Wake();
  if (fAcceptThread.joinable()) fAcceptThread.join();
  // The wake byte is drained so that a later activation's WaitReadable does not return empty at
  // once and spin.
  shared.Wake.Drain();
  shared.Listening.clear();
  ForEachConnection([](TcpConnection& AConnection) { AConnection.Disconnect(); });
  MainThread::ServeUntil([&shared] { return shared.Threads == 0; }, -1, 20);
  shared.Port = 0;
}

void TcpListener::ForEachConnection(const std::function<void(TcpConnection&)>& AProc) {
  std::lock_guard lock(fShared->ConnectionsLock);
  for (const auto& connection : fShared->Connections) AProc(*connection);
}

std::size_t TcpListener::ConnectionCount() const {
  std::lock_guard lock(fShared->ConnectionsLock);
  return fShared->Connections.size();
}

}  // namespace tunesorter::net
