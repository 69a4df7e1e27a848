/*
 * Wraps the POSIX socket calls that the listener and UDP classes share. SocketHandle owns
 * descriptors, and NetAddress is converted to and from sockaddr_storage by memcpy. BindWildcard
 * and BoundPort give one bound socket per family. WaitReadable polls those sockets together with a
 * WakePipe, so another thread can end a blocking wait with Wake; the pipe must be drained before
 * the next poll.
 */
#include "platform/net/Socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tunesorter::net {

void SocketHandle::Reset() {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
}

NetAddress FromSockaddr(const sockaddr_storage& AAddress) {
  NetAddress result;
  if (AAddress.ss_family == AF_INET6) {
    sockaddr_in6 in6;
    // Copying out instead of casting keeps each access within its own struct type; a family other
    // than IPv4 or IPv6 leaves the result as IPv4 address zero with port 0.
    std::memcpy(&in6, &AAddress, sizeof in6);
    result.bIPv6 = true;
    std::memcpy(result.Bytes.data(), &in6.sin6_addr, 16);
    result.Port = ntohs(in6.sin6_port);
  } else if (AAddress.ss_family == AF_INET) {
    sockaddr_in in4;
    std::memcpy(&in4, &AAddress, sizeof in4);
    std::memcpy(result.Bytes.data(), &in4.sin_addr, 4);
    result.Port = ntohs(in4.sin_port);
  }
  return result;
}

sockaddr_storage ToSockaddr(const NetAddress& AAddress, socklen_t& ALength) {
  sockaddr_storage storage{};
  if (AAddress.bIPv6) {
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(AAddress.Port);
    std::memcpy(&in6.sin6_addr, AAddress.Bytes.data(), 16);
    std::memcpy(&storage, &in6, sizeof in6);
    ALength = sizeof in6;
  } else {
    sockaddr_in in4{};
    in4.sin_family = AF_INET;
    in4.sin_port = htons(AAddress.Port);
    std::memcpy(&in4.sin_addr, AAddress.Bytes.data(), 4);
    std::memcpy(&storage, &in4, sizeof in4);
    ALength = sizeof in4;
  }
  return storage;
}

SocketHandle BindWildcard(int AFamily, int AType, uint16_t APort) {
  SocketHandle socket(::socket(AFamily, AType | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) throw NetError(std::string("Socket: ") + std::strerror(errno));
  int on = 1;
  // SO_REUSEADDR lets a listening port be bound again while earlier connections on it are still
  // closing.
  if (AType == SOCK_STREAM) ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Its bytes stay zero, which is the wildcard (any) address in both families.
  NetAddress wildcard;
  wildcard.bIPv6 = AFamily == AF_INET6;
  wildcard.Port = APort;
  // IPV6_V6ONLY keeps the IPv6 socket from also claiming the IPv4 port, which the IPv4 socket on
  // the same port already holds.
  if (wildcard.bIPv6) ::setsockopt(socket.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  socklen_t length = 0;
  const sockaddr_storage address = ToSockaddr(wildcard, length);
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
    throw NetError("Could not bind socket. Address and port are already in use. (" +
                   std::string(std::strerror(errno)) + ")");
  return socket;
}

uint16_t BoundPort(int AFd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(AFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return FromSockaddr(address).Port;
}

WakePipe::WakePipe() {
  int ends[2];
  // Both ends are non-blocking: Wake on a full pipe fails instead of blocking (the pipe is
  // readable anyway), and the read loop in Drain stops once the pipe is empty.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    throw NetError(std::string("Pipe: ") + std::strerror(errno));
  fRead = SocketHandle(ends[0]);
  fWrite = SocketHandle(ends[1]);
}

void WakePipe::Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(fWrite.Get(), &byte, 1);
}

void WakePipe::Drain() {
  char buffer[64];
  while (::read(fRead.Get(), buffer, sizeof buffer) > 0) {
  }
}

std::vector<std::size_t> WaitReadable(const std::vector<SocketHandle>& ASockets,
                                      const WakePipe& AWake) {
  std::vector<pollfd> watches;
  for (const SocketHandle& socket : ASockets) watches.push_back({socket.Get(), POLLIN, 0});
  watches.push_back({AWake.ReadEnd(), POLLIN, 0});
  int ready;
  while ((ready = ::poll(watches.data(), watches.size(), -1)) < 0 && errno == EINTR) {
  }
  std::vector<std::size_t> readable;
  // The wake pipe is the last entry; any event on it, even an error, ends the wait with no
  // indices.
  if (ready < 0 || watches.back().revents != 0) return readable;
  for (std::size_t i = 0; i + 1 < watches.size(); ++i)
    if ((watches[i].revents & POLLIN) != 0) readable.push_back(i);
  return readable;
}

}  // namespace tunesorter::net
