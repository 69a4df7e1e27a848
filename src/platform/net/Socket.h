#pragma once
// Plumbing of the socket classes of this folder: an owned descriptor, address conversion, the
// binding of one socket per address family and a pipe that wakes a poll.

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/net/NetAddress.h"

namespace tunesorter::net {

// An owned file descriptor; closed by the destructor.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(int AFd) : fFd(AFd) {}
  ~SocketHandle() { Reset(); }
  SocketHandle(SocketHandle&& AOther) noexcept : fFd(std::exchange(AOther.fFd, -1)) {}
  SocketHandle& operator=(SocketHandle&& AOther) noexcept {
    if (this != &AOther) {
      Reset();
      fFd = std::exchange(AOther.fFd, -1);
    }
    return *this;
  }
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;

  int Get() const { return fFd; }
  bool Valid() const { return fFd >= 0; }
  void Reset();

 private:
  int fFd = -1;
};

NetAddress FromSockaddr(const sockaddr_storage& AAddress);
// The socket address of AAddress; ALength receives its size.
sockaddr_storage ToSockaddr(const NetAddress& AAddress, socklen_t& ALength);

// A socket of AType (SOCK_STREAM, SOCK_DGRAM) bound to the wildcard address of AFamily
// (AF_INET, AF_INET6: IPv6 only) at APort, with SO_REUSEADDR for a stream socket. Throws
// NetError with the system's message when it cannot be made or bound.
SocketHandle BindWildcard(int AFamily, int AType, uint16_t APort);
// The port that AFd is bound to.
uint16_t BoundPort(int AFd);

// A pipe whose read end a poll watches; Wake makes it readable.
class WakePipe {
 public:
  WakePipe();
  int ReadEnd() const { return fRead.Get(); }
  void Wake();
  void Drain();

 private:
  SocketHandle fRead;
  SocketHandle fWrite;
};

// Waits until some of ASockets can be read or AWake is woken; returns the indices of the
// readable sockets, none once AWake has been woken (or the wait failed).
std::vector<std::size_t> WaitReadable(const std::vector<SocketHandle>& ASockets,
                                      const WakePipe& AWake);

}  // namespace tunesorter::net
