#include "platform/net/TcpConnection.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace tunesorter::net {

TcpConnection::TcpConnection(SocketHandle ASocket, NetAddress APeer)
    : fSocket(std::move(ASocket)), fPeer(APeer) {}

void TcpConnection::SetReadTimeOut(int AMilliseconds) {
  // The read waits in recv itself (a Disconnect on another thread ends that wait); a reply to
  // a client that reads nothing must not block its thread for ever either.
  timeval timeout{AMilliseconds / 1000, (AMilliseconds % 1000) * 1000};
  ::setsockopt(fSocket.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fSocket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void TcpConnection::ReadExact(void* AData, std::size_t ASize) {
  auto* data = static_cast<char*>(AData);
  while (ASize > 0) {
    if (fBufferStart < fBufferEnd) {
      const std::size_t taken = std::min(ASize, fBufferEnd - fBufferStart);
      std::memcpy(data, fBuffer.data() + fBufferStart, taken);
      fBufferStart += taken;
      data += taken;
      ASize -= taken;
      continue;
    }
    if (!fConnected) throw NetError("Connection closed");
    // A large remainder is received in place; a small one into the buffer, together with
    // whatever else has arrived (a request's count and body usually come in one segment).
    const bool inPlace = ASize >= fBuffer.size();
    const ssize_t got =
        ::recv(fSocket.Get(), inPlace ? data : fBuffer.data(), inPlace ? ASize : fBuffer.size(), 0);
    if (got == 0) throw NetError("Connection closed gracefully");
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) throw NetError("Read timed out");
      throw NetError(std::string("Read failed: ") + std::strerror(errno));
    }
    if (inPlace) {
      data += got;
      ASize -= static_cast<std::size_t>(got);
    } else {
      fBufferStart = 0;
      fBufferEnd = static_cast<std::size_t>(got);
    }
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
