#pragma once
// A UDP endpoint bound to one port on every IPv4 address and, when the system has IPv6, on
// every IPv6 address. A thread of its own receives the datagrams and hands each one, with
// its sender and the socket it arrived on, to the read handler.
//
// Threading: configure and switch it from one thread. The read handler runs on the
// endpoint's receiving thread, one datagram at a time; deactivating waits for that thread.
// SendTo and Broadcast may be called from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/net/NetAddress.h"

namespace tunesorter::net {

class UdpEndpoint {
 public:
  using ReadHandler = std::function<void(const std::vector<uint8_t>& AData,
                                         const NetAddress& ASender, int ASocket)>;

  explicit UdpEndpoint(uint16_t ADefaultPort);
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  void SetOnRead(ReadHandler AHandler);
  // True: binds (throws NetError when the IPv4 socket cannot be bound). False: stops.
  void SetActive(bool AActive);
  bool Active() const;
  uint16_t Port() const;

  // Sends AData to ATo through the socket ASocket (as given to the read handler). Throws
  // NetError when the send fails.
  void SendTo(const std::vector<uint8_t>& AData, const NetAddress& ATo, int ASocket);
  // Sends AData from the first (IPv4) socket to the limited broadcast address at APort.
  void Broadcast(const std::vector<uint8_t>& AData, uint16_t APort);

 private:
  void ReceiveLoop();

  struct Sockets;
  uint16_t fDefaultPort;
  std::unique_ptr<Sockets> fSockets;
  ReadHandler fOnRead;
  std::thread fReceiveThread;
};

}  // namespace tunesorter::net
