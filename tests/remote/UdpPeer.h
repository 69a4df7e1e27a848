#pragma once
// A UDP socket on 127.0.0.1 for the discovery tests: sends to a loopback port and receives
// while serving the main thread (the resolver handles its datagrams there).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/MainThread.h"

namespace tunesorter::testing {

class UdpPeer {
 public:
  // Bound to 127.0.0.1 at APort (0: a port of the system's choice), or with AWildcard to every
  // IPv4 address (to hold a port as another program would).
  explicit UdpPeer(uint16_t APort = 0, bool AWildcard = false) {
    fFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(APort);
    address.sin_addr.s_addr = htonl(AWildcard ? INADDR_ANY : INADDR_LOOPBACK);
    fBound = ::bind(fFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    socklen_t length = sizeof address;
    ::getsockname(fFd, reinterpret_cast<sockaddr*>(&address), &length);
    fPort = ntohs(address.sin_port);
  }
  ~UdpPeer() { ::close(fFd); }
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  bool Bound() const { return fBound; }
  uint16_t Port() const { return fPort; }

  bool SendTo(uint16_t APort, const std::string& AData) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(APort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::sendto(fFd, AData.data(), AData.size(), 0, reinterpret_cast<sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(AData.size());
  }

  struct Datagram {
    std::string Data;
    uint16_t FromPort = 0;
  };
  // The next datagram within ATimeoutMs, serving the main thread meanwhile.
  std::optional<Datagram> Receive(int ATimeoutMs) {
    if (!MainThread::ServeUntil([this] { return Readable(); }, ATimeoutMs, 2)) return std::nullopt;
    char buffer[2048];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got = ::recvfrom(fFd, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) return std::nullopt;
    return Datagram{std::string(buffer, static_cast<std::size_t>(got)), ntohs(from.sin_port)};
  }

 private:
  bool Readable() const {
    pollfd watch{fFd, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0;
  }

  int fFd = -1;
  bool fBound = false;
  uint16_t fPort = 0;
};

}  // namespace tunesorter::testing
