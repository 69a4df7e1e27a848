#pragma once
// Which peers the remote control serves: those of the machine itself and of the local
// network, as a player on a home network should.

#include "platform/net/NetAddress.h"

namespace tunesorter {

// True for a loopback (127.0.0.0/8, ::1), private (10.0.0.0/8, 172.16.0.0/12,
// 192.168.0.0/16, fc00::/7) or link-local (169.254.0.0/16, fe80::/10) address, including
// the IPv4 ones written as IPv4-mapped IPv6 addresses (::ffff:a.b.c.d). False for every
// other address (public, multicast, unspecified).
bool IsAllowedClientAddress(const net::NetAddress& AAddress);

}  // namespace tunesorter
