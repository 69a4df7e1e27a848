/*
 * Decides whether a remote-control peer's address is local by testing its raw bytes against fixed
 * prefixes. IPv4-mapped IPv6 addresses go through the IPv4 test.
 */
#include "remote/ClientAddress.h"

#include <algorithm>
#include <cstdint>

namespace tunesorter {

namespace {

// The mask keeps the top four bits of the second byte, so 172.16 to 172.31 pass.
bool IsAllowedIPv4(const uint8_t* AByte) {
  return AByte[0] == 127 ||                                    // loopback
         AByte[0] == 10 ||                                     // private
         (AByte[0] == 172 && (AByte[1] & 0xF0) == 16) ||       // private
         (AByte[0] == 192 && AByte[1] == 168) ||               // private
         (AByte[0] == 169 && AByte[1] == 254);                 // link-local
}

}  // namespace

bool IsAllowedClientAddress(const net::NetAddress& AAddress) {
  const uint8_t* b = AAddress.Bytes.data();
  if (!AAddress.bIPv6) return IsAllowedIPv4(b);
  const bool zeroPrefix = std::all_of(b, b + 10, [](uint8_t AByte) { return AByte == 0; });
  // Ten zero bytes then 0xFF 0xFF mark ::ffff:a.b.c.d, whose last four bytes are the IPv4 address.
  if (zeroPrefix && b[10] == 0xFF && b[11] == 0xFF) return IsAllowedIPv4(b + 12);  // mapped
  const bool loopback = std::all_of(b, b + 15, [](uint8_t AByte) { return AByte == 0; }) && b[15] == 1;
  return loopback ||
         (b[0] & 0xFE) == 0xFC ||                  // unique local
         (b[0] == 0xFE && (b[1] & 0xC0) == 0x80);  // link-local
}

}  // namespace tunesorter
