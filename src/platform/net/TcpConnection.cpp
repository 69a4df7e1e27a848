#include "platform/net/TcpConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tunesorter::net {

TcpConnection::TcpConnection(SocketHandle ASocket, NetAddress APeer)
    : fSocket(std::move(ASocket)), fPeer(APeer) {}

void TcpConnection::SetReadTimeOut(int AMilliseconds) {
  fReadTimeOutMs = AMilliseconds;
  // A reply to a client that reads nothing must not block its thread for ever.
  timeval timeout{AMilliseconds / 1000, (AMilliseconds % 1000) * 1000};
  ::setsockopt(fSocket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void TcpConnection::ReadExact(void* AData, std::size_t ASize) {
  auto* data = static_cast<char*>(AData);
  while (ASize > 0) {
    if (!fConnected) throw NetError("Connection closed");
    pollfd watch{fSocket.Get(), POLLIN, 0};
    const int timeout = fReadTimeOutMs > 0 ? fReadTimeOutMs.load() : -1;
    const int ready = ::poll(&watch, 1, timeout);
    if (ready == 0) throw NetError("Read timed out");
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw NetError(std::string("Read failed: ") + std::strerror(errno));
    }
    const ssize_t got = ::recv(fSocket.Get(), data, ASize, 0);
    if (got == 0) throw NetError("Connection closed gracefully");
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw NetError(std::string("Read failed: ") + std::strerror(errno));
    }
    data += got;
    ASize -= static_cast<std::size_t>(got);
  }
}

void TcpConnection::Write(const void* AData, std::size_t ASize) {
  std::lock_guard lock(fWriteLock);
  const auto* data = static_cast<const char*>(AData);
  while (ASize > 0) {
    if (!fConnected) throw NetError("Connection closed");
    const ssize_t sent = ::send(fSocket.Get(), data, ASize, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      throw NetError(std::string("Write failed: ") + std::strerror(errno));
    }
    data += sent;
    ASize -= static_cast<std::size_t>(sent);
  }
}

void TcpConnection::DiscardInput() {
  char buffer[4096];
  while (::recv(fSocket.Get(), buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
}

void TcpConnection::Disconnect() {
  std::lock_guard lock(fShutdownLock);
  fConnected = false;
  if (fSocket.Valid()) ::shutdown(fSocket.Get(), SHUT_RDWR);
}

void TcpConnection::CloseSocket() {
  std::lock_guard lock(fShutdownLock);
  fConnected = false;
  fSocket.Reset();
}

}  // namespace tunesorter::net
