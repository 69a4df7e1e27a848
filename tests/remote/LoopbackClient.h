#pragma once
// A remote-control client for the tests: one TCP connection to 127.0.0.1, frames written and
// read with the program's own framing. Reads wait serving the main thread, so a server whose
// requests are carried out there can answer a client on the main thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/MainThread.h"
#include "remote/Frame.h"
#include "remote/TransportContainer.h"

namespace tunesorter::testing {

class LoopbackClient {
 public:
  explicit LoopbackClient(uint16_t APort) {
    fFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(APort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fConnected = ::connect(fFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    int on = 1;
    ::setsockopt(fFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~LoopbackClient() { Close(); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  bool Connected() const { return fConnected; }
  void Close() {
    if (fFd >= 0) ::close(fFd);
    fFd = -1;
  }

  bool SendBytes(const std::vector<uint8_t>& ABytes) {
    std::size_t done = 0;
    while (done < ABytes.size()) {
      const ssize_t sent = ::send(fFd, ABytes.data() + done, ABytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }
  bool SendFrame(const TTransportContainer& AContainer) { return SendBytes(EncodeFrame(AContainer)); }
  bool SendRequest(int32_t ACode) {
    TTransportContainer request;
    request.WriteAsInteger(ACode);
    return SendFrame(request);
  }

  // Up to ACount bytes: fewer when the server closed the connection or ATimeoutMs passed.
  std::vector<uint8_t> ReadBytes(std::size_t ACount, int ATimeoutMs) {
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    while (bytes.size() < ACount && !fClosed) {
      uint8_t buffer[4096];
      const std::size_t want = std::min(sizeof buffer, ACount - bytes.size());
      const ssize_t got = ::recv(fFd, buffer, want, MSG_DONTWAIT);
      if (got > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        fClosed = true;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      MainThread::ServeUntil([this] { return Readable(); }, static_cast<int>(left.count()), 1);
    }
    return bytes;
  }

  // The next frame's container; none when the connection ended or ATimeoutMs passed first.
  std::optional<TTransportContainer> ReadFrame(int ATimeoutMs = 5000) {
    const std::vector<uint8_t> count = ReadBytes(4, ATimeoutMs);
    if (count.size() < 4) return std::nullopt;
    const uint32_t length = (uint32_t{count[0]} << 24) | (uint32_t{count[1]} << 16) |
                            (uint32_t{count[2]} << 8) | count[3];
    const std::vector<uint8_t> body = ReadBytes(length, ATimeoutMs);
    if (body.size() < length) return std::nullopt;
    TTransportContainer container;
    container.Assign(body.data(), body.size());
    return container;
  }

  // True when data (or the end of the connection) arrives within ATimeoutMs. Waits without
  // serving the main thread: a reply that needs the main thread does not come meanwhile.
  bool ReadableWithoutServing(int ATimeoutMs) const {
    pollfd watch{fFd, POLLIN, 0};
    return ::poll(&watch, 1, ATimeoutMs) > 0;
  }

  // Waits up to ATimeoutMs for the server to end the connection; true when it did.
  bool WaitClosed(int ATimeoutMs) {
    ReadBytes(SIZE_MAX, ATimeoutMs);
    return fClosed;
  }
  // True when, within ATimeoutMs, neither data nor the end of the connection arrives.
  bool StaysQuiet(int ATimeoutMs) {
    return ReadBytes(1, ATimeoutMs).empty() && !fClosed;
  }

 private:
  bool Readable() const {
    pollfd watch{fFd, POLLIN, 0};
    return ::poll(&watch, 1, 0) > 0;
  }

  int fFd = -1;
  bool fConnected = false;
  bool fClosed = false;
};

// The frame bytes of a container holding the single integer ACode.
inline std::vector<uint8_t> RequestFrame(int32_t ACode) {
  TTransportContainer request;
  request.WriteAsInteger(ACode);
  return EncodeFrame(request);
}

}  // namespace tunesorter::testing
