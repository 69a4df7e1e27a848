/*
 * Checks IsAllowedClientAddress against a table of IPv4 and IPv6 peers: loopback, private,
 * link-local and unique-local ones are served, while public, unspecified, broadcast and multicast
 * addresses are refused.
 */
#include <gtest/gtest.h>

#include "remote/ClientAddress.h"

namespace tunesorter {
namespace {

TEST(ClientAddressTest, OnlyLoopbackPrivateAndLinkLocalPeersAreServed) {
  struct Case {
    const char* Address;
    bool Allowed;
  };
  const Case cases[] = {
      {"127.0.0.1", true},         {"127.255.255.254", true},   {"10.0.0.1", true},
      {"10.255.255.255", true},    {"172.16.0.1", true},        {"172.31.255.255", true},
      {"172.15.255.255", false},   {"172.32.0.0", false},       {"192.168.1.20", true},
      {"192.167.1.20", false},     {"192.169.0.1", false},      {"169.254.10.10", true},
      {"169.253.0.1", false},      {"8.8.8.8", false},          {"1.2.3.4", false},
      {"0.0.0.0", false},          {"255.255.255.255", false},  {"224.0.0.1", false},
      {"11.0.0.1", false},         {"128.0.0.1", false},
      {"::1", true},               {"::", false},               {"::2", false},
      {"fe80::1", true},           {"febf::1", true},           {"fec0::1", false},
      {"fc00::1", true},           {"fd12:3456::1", true},      {"fe00::1", false},
      {"2001:db8::1", false},      {"2a00:1450::1", false},     {"ff02::1", false},
      {"::ffff:127.0.0.1", true},  {"::ffff:192.168.0.3", true}, {"::ffff:8.8.8.8", false},
      {"::ffff:169.254.1.1", true}, {"::127.0.0.1", false},
  };
  for (const Case& item : cases) {
    const auto address = net::NetAddress::Parse(item.Address);
    // ASSERT stops the run, naming the address, instead of dereferencing an empty optional.
    ASSERT_TRUE(address.has_value()) << item.Address;
    EXPECT_EQ(IsAllowedClientAddress(*address), item.Allowed) << item.Address;
  }
}

}  // namespace
}  // namespace tunesorter
