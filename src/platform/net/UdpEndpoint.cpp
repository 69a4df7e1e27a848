/*
 * Binds the UDP sockets and runs the receiving thread. SetActive binds one port for IPv4 and, when
 * possible, IPv6, then starts ReceiveLoop, which polls both sockets and the wake pipe and passes
 * each datagram to fOnRead. The index of the receiving socket (0 for IPv4, 1 for IPv6) is what
 * SendTo takes to answer through the same socket. Deactivation clears Active, wakes the poll,
 * joins the thread, drains the pipe and closes the sockets, in that order.
 */
#include "platform/net/UdpEndpoint.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/net/Socket.h"

namespace tunesorter::net {

struct UdpEndpoint::Sockets {
  std::vector<SocketHandle> Bound;
  WakePipe Wake;
  std::atomic<bool> Active{false};
  uint16_t Port = 0;
};

UdpEndpoint::UdpEndpoint(uint16_t ADefaultPort)
    : fDefaultPort(ADefaultPort), fSockets(std::make_unique<Sockets>()) {}

UdpEndpoint::~UdpEndpoint() {
  SetActive(false);
}

void UdpEndpoint::SetOnRead(ReadHandler AHandler) {
  fOnRead = std::move(AHandler);
}

bool UdpEndpoint::Active() const {
  return fSockets->Active;
}

uint16_t UdpEndpoint::Port() const {
  // While inactive the configured default port is reported, even when it is 0.
  return fSockets->Active ? fSockets->Port : fDefaultPort;
}

void UdpEndpoint::SetActive(bool AActive) {
  Sockets& sockets = *fSockets;
  if (!AActive) {
    if (!sockets.Active.exchange(false)) return;
    sockets.Wake.Wake();
    if (fReceiveThread.joinable()) fReceiveThread.join();
    sockets.Wake.Drain();
    sockets.Bound.clear();
    return;
  }
  if (sockets.Active) return;
  std::vector<SocketHandle> bound;
  bound.push_back(BindWildcard(AF_INET, SOCK_DGRAM, fDefaultPort));
  const uint16_t port = BoundPort(bound.front().Get());
  try {
    bound.push_back(BindWildcard(AF_INET6, SOCK_DGRAM, port));
  } catch (const NetError&) {
  }
  sockets.Bound = std::move(bound);
  sockets.Port = port;
  sockets.Active = true;
  fReceiveThread = std::thread([this] { ReceiveLoop(); });
}

void UdpEndpoint::ReceiveLoop() {
  Sockets& sockets = *fSockets;
  // 65536 bytes hold the largest possible UDP datagram, so none is cut short.
  std::vector<uint8_t> buffer(65536);
  while (sockets.Active) {
    for (const std::size_t index : WaitReadable(sockets.Bound, sockets.Wake)) {
      sockaddr_storage sender{};
      socklen_t length = sizeof sender;
      // MSG_DONTWAIT keeps a readiness that has vanished from blocking the thread, which would
      // stall deactivation.
      const ssize_t got = ::recvfrom(sockets.Bound[index].Get(), buffer.data(), buffer.size(),
                                     MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &length);
      if (got < 0) continue;
      // The handler gets a copy of exactly got bytes; the buffer is reused for the next datagram.
      const std::vector<uint8_t> data(buffer.begin(), buffer.begin() + got);
      try {
        if (fOnRead) fOnRead(data, FromSockaddr(sender), static_cast<int>(index));
      } catch (...) {
        // A datagram that its handler could not take is dropped; the next one is served.
      }
    }
  }
}

void UdpEndpoint::SendTo(const std::vector<uint8_t>& AData, const NetAddress& ATo, int ASocket) {
  Sockets& sockets = *fSockets;
  if (!sockets.Active || ASocket < 0 || ASocket >= static_cast<int>(sockets.Bound.size()))
    throw NetError("Socket is not bound");
  socklen_t length = 0;
  const sockaddr_storage to = ToSockaddr(ATo, length);
  if (::sendto(sockets.Bound[static_cast<std::size_t>(ASocket)].Get(), AData.data(), AData.size(),
               0, reinterpret_cast<const sockaddr*>(&to), length) < 0)
    throw NetError(std::string("Send failed: ") + std::strerror(errno));
}

void UdpEndpoint::Broadcast(const std::vector<uint8_t>& AData, uint16_t APort) {
  Sockets& sockets = *fSockets;
  if (!sockets.Active || sockets.Bound.empty()) throw NetError("Socket is not bound");
  // SO_BROADCAST is set on each call; without it the system refuses to send to a broadcast
  // address.
  int on = 1;
  ::setsockopt(sockets.Bound.front().Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  NetAddress everyone;
  // bIPv6 stays false, so these four bytes form an IPv4 address, sent through socket 0.
  everyone.Bytes = {255, 255, 255, 255};
  everyone.Port = APort;
  SendTo(AData, everyone, 0);
}

}  // namespace tunesorter::net
