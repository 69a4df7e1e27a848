#pragma once
// An IPv4 or IPv6 address with a port, as the sockets of this folder report their peers.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace tunesorter::net {

struct NetAddress {
  bool bIPv6 = false;
  // IPv4: the first 4 bytes; IPv6: all 16. Network byte order.
  std::array<uint8_t, 16> Bytes{};
  uint16_t Port = 0;

  // "192.168.1.2" or "fe80::1"; an IPv4-mapped IPv6 address keeps its IPv6 form.
  std::string Text() const;
  // Parses the text form of an IPv4 or IPv6 address (no port); empty when it is not one.
  static std::optional<NetAddress> Parse(const std::string& AText, uint16_t APort = 0);

  bool operator==(const NetAddress&) const = default;
};

// A socket operation failed: binding, a read time-out, the peer closing, a send error.
class NetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tunesorter::net
