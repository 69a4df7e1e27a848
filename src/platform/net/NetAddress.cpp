/*
 * Converts NetAddress to and from text with the system's inet_ntop and inet_pton, using the
 * address family that bIPv6 selects.
 */
#include "platform/net/NetAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace tunesorter::net {

std::string NetAddress::Text() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(bIPv6 ? AF_INET6 : AF_INET, Bytes.data(), text, sizeof text) == nullptr) return {};
  return text;
}

std::optional<NetAddress> NetAddress::Parse(const std::string& AText, uint16_t APort) {
  NetAddress address;
  address.Port = APort;
  if (inet_pton(AF_INET, AText.c_str(), address.Bytes.data()) == 1) return address;
  // IPv4 is tried first, so a dotted quad never comes back marked as IPv6.
  address.bIPv6 = true;
  if (inet_pton(AF_INET6, AText.c_str(), address.Bytes.data()) == 1) return address;
  return std::nullopt;
}

}  // namespace tunesorter::net
