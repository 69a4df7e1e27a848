#pragma once
// One accepted TCP connection of a TcpListener.
//
// Threading: the connection's own thread reads and writes. Disconnect may be called from any
// thread: it shuts the socket down, which ends a read or a write waiting on another thread.
// The descriptor itself is closed only by the connection's thread, when it ends.

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

#include "platform/net/NetAddress.h"
#include "platform/net/Socket.h"

namespace tunesorter::net {

class TcpConnection {
 public:
  TcpConnection(SocketHandle ASocket, NetAddress APeer);
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  const NetAddress& Peer() const { return fPeer; }
  bool Connected() const { return fConnected; }

  // Each wait of a read (and of a write whose peer does not take the data) lasts at most
  // AMilliseconds; 0 waits without limit. Set it before the first read.
  void SetReadTimeOut(int AMilliseconds);
  // Reads exactly ASize bytes, through a small buffer: the bytes that arrived with them are
  // kept for the next read. Throws NetError on a time-out, the peer's end of stream, a
  // disconnection or a socket error.
  void ReadExact(void* AData, std::size_t ASize);
  // Sends all ASize bytes; throws NetError when the connection fails. Writers are serialised.
  void Write(const void* AData, std::size_t ASize);
  // Drops the input that has arrived and not been received (the buffer of ReadExact is left
  // as it is: it belongs to the connection's thread).
  void DiscardInput();
  // Ends the connection in both directions. Any thread; safe to repeat.
  void Disconnect();

  // The connection's thread, at its end.
  void CloseSocket();

 private:
  SocketHandle fSocket;
  NetAddress fPeer;
  std::atomic<bool> fConnected{true};
  // ReadExact's buffer: bytes fBufferStart to fBufferEnd are received and not yet read.
  std::array<char, 4096> fBuffer;
  std::size_t fBufferStart = 0;
  std::size_t fBufferEnd = 0;
  std::mutex fWriteLock;
  std::mutex fShutdownLock;  // Disconnect against CloseSocket
};

}  // namespace tunesorter::net
