#pragma once
// The machine's own network identity: its host name and its adapters' IPv4 addresses.

#include <string>
#include <vector>

namespace tunesorter::net {

struct AdapterAddresses {
  // False when the system gave no list of interfaces at all.
  bool bEnumerated = false;
  // The first IPv4 address (text form) of each network adapter that has one; the loopback
  // interface is not an adapter.
  std::vector<std::string> IPv4;
};
AdapterAddresses LocalAdapterAddresses();

// The host name as the socket layer reports it.
std::string LocalHostName();

}  // namespace tunesorter::net
