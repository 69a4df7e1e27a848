#pragma once
// Host discovery on UDP: a client broadcasts the text "Ask"; every player that receives it
// answers the sender, at the endpoint's own port, with its host name. Any other text that
// arrives is an answer and is stored with the address it came from.
//
// THostNameResolver does the work; TResolver is the process-wide switch that owns the one
// resolver of the application.
//
// Threading: create and free a resolver, and call TResolver, on the main thread. Datagrams
// are received on the endpoint's thread and handled on the main thread, one at a time.
// IsLocalIP and the answer fields may be read from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/LocalHost.h"
#include "platform/net/NetAddress.h"
#include "platform/net/UdpEndpoint.h"

namespace tunesorter {

class THostNameResolver {
 public:
  static constexpr const char* kAsk = "Ask";
  static constexpr const char* kPortTakenMessage =
      "For this function to work correctly, the Tunesorter player must be closed on this "
      "machine";
  static constexpr const char* kNotSupportedMessage =
      "GetAdaptersInfo is not supported by the operating system running on the local computer.";
  static constexpr const char* kNoAdapterMessage = "No network adapter on the local computer.";

  // The addresses of the machine's adapters (tests replace the machine's own).
  using TAddressSource = std::function<std::vector<std::string>()>;
  // The first IPv4 address of each adapter of this machine; throws Exception with
  // kNotSupportedMessage or kNoAdapterMessage when there is no list or no adapter.
  static std::vector<std::string> MachineAddresses();
  // The list of AAdapters, or the exception above for no list or no adapter.
  static std::vector<std::string> AdapterList(const net::AdapterAddresses& AAdapters);

  // Collects the local addresses (AAddresses, or the machine's) and activates the endpoint on
  // APort. When the port cannot be bound: shows kPortTakenMessage, sets fCreationErrorCode to
  // 1 and throws the binding error. AReplyPort 0: answers go to the sender at APort.
  explicit THostNameResolver(uint16_t APort, TAddressSource AAddresses = {},
                             uint16_t AReplyPort = 0);
  ~THostNameResolver();
  THostNameResolver(const THostNameResolver&) = delete;
  THostNameResolver& operator=(const THostNameResolver&) = delete;

  // True when AIP is exactly one of the collected adapter addresses.
  bool IsLocalIP(const std::string& AIP) const;
  static std::string GetLocalHostName();
  // Broadcasts "Ask" to the endpoint's port; answers arrive through OnReply. True when the
  // endpoint is not bound.
  bool Request();

  void SetOnReply(std::function<void(THostNameResolver& AResolver)> AProc);
  std::string ReplyHostName() const;
  std::string ReplyIP() const;
  uint16_t Port() const { return fIdUDPServer->Port(); }
  uint8_t CreationErrorCode() const { return fCreationErrorCode; }

  // Handles one datagram (main thread): see the file comment. A datagram from a local
  // adapter address, from an address that IsAllowedClientAddress refuses, or that is not
  // valid UTF-8 is dropped.
  void HandleDatagram(const std::vector<uint8_t>& AData, const net::NetAddress& ASender,
                      int ASocket);

 private:
  uint8_t fCreationErrorCode = 0;
  mutable std::mutex fFieldAccessCriticalSection;  // guards fLocalIPList, fReply*, fOnReply
  std::vector<std::string> fLocalIPList;
  std::unique_ptr<net::UdpEndpoint> fIdUDPServer;
  std::function<void(THostNameResolver&)> fOnReply;
  std::string fReplyHostName;
  std::string fReplyIP;
  uint16_t fReplyPort;
  // Shared with the datagrams queued to the main thread: false once the resolver is gone.
  std::shared_ptr<bool> fAlive;
};

class TResolver {
 public:
  static constexpr uint16_t kDefaultPort = 1081;
  // Creates the resolver on APort unless one exists; false (and no resolver) when that fails.
  static bool Init(uint16_t APort);
  static void UnInit();
  // The resolver, or none.
  static THostNameResolver* Instance();
  // Tests: the addresses and the answer port the next Init gives its resolver.
  static void SetAddressSource(THostNameResolver::TAddressSource ASource, uint16_t AReplyPort);
};

}  // namespace tunesorter
