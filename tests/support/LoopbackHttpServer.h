#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a configured status
// and body; a response can stop after part of its body (or before its headers) until Release.
// One thread accepts, one thread serves each connection; the destructor ends them all.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tunesorter::test {

class LoopbackHttpServer {
 public:
  struct Response {
    int Status = 200;
    std::string Body;
    std::string Location;  // sent as a Location header when not empty
    // The response stops after this many bytes of the body until Release (or the end of the
    // server); npos: it is sent whole. HoldHeaders stops it before the status line.
    std::size_t PauseAfter = std::string::npos;
    bool HoldHeaders = false;
  };

  static Response Reply(int AStatus, std::string ABody, std::string ALocation = {}) {
    Response response;
    response.Status = AStatus;
    response.Body = std::move(ABody);
    response.Location = std::move(ALocation);
    return response;
  }

  LoopbackHttpServer() {
    fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fListener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fListener, 16) != 0 ||
        getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    fPort = ntohs(address.sin_port);
    fAcceptor = std::thread([this] { AcceptLoop(); });
  }

  ~LoopbackHttpServer() {
    {
      std::lock_guard lock(fLock);
      fStopping = true;
      fReleased = true;
    }
    fChanged.notify_all();
    if (fAcceptor.joinable()) fAcceptor.join();
    for (std::thread& t : fConnections) t.join();
    close(fListener);
  }

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool Listening() const { return fPort != 0; }
  int Port() const { return fPort; }
  std::string Url(const std::string& APath) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + APath;
  }

  void Serve(const std::string& APath, Response AResponse) {
    std::lock_guard lock(fLock);
    fRoutes[APath] = std::move(AResponse);
  }
  // Lets every paused or held response go on.
  void Release() {
    {
      std::lock_guard lock(fLock);
      fReleased = true;
    }
    fChanged.notify_all();
  }
  // How many requests asked for APath.
  int Requests(const std::string& APath) const {
    std::lock_guard lock(fLock);
    const auto it = fCounts.find(APath);
    return it == fCounts.end() ? 0 : it->second;
  }
  // The User-Agent of the last request.
  std::string LastUserAgent() const {
    std::lock_guard lock(fLock);
    return fUserAgent;
  }
  // Whether a paused response's peer closed the connection while it waited.
  bool PeerClosedDuringPause() const { return fPeerClosed; }

 private:
  void AcceptLoop() {
    while (!Stopping()) {
      pollfd p{fListener, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int client = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      fConnections.emplace_back([this, client] {
        ServeConnection(client);
        close(client);
      });
    }
  }

  bool Stopping() const {
    std::lock_guard lock(fLock);
    return fStopping;
  }

  void ServeConnection(int AClient) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !Stopping()) {
      pollfd p{AClient, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(AClient, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto space = request.find(' ');
    const std::string path =
        space == std::string::npos ? "" : request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    Response response;
    {
      std::lock_guard lock(fLock);
      ++fCounts[path];
      const auto agent = request.find("User-Agent: ");
      if (agent != std::string::npos)
        fUserAgent = request.substr(agent + 12, request.find("\r\n", agent) - agent - 12);
      const auto it = fRoutes.find(path);
      if (it != fRoutes.end()) {
        response = it->second;
      } else {
        response.Status = 404;
        response.Body = "not here";
      }
    }
    if (response.HoldHeaders && !WaitForRelease(AClient)) return;
    std::string head = "HTTP/1.1 " + std::to_string(response.Status) + " X\r\n";
    head += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    if (!response.Location.empty()) head += "Location: " + response.Location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(AClient, head)) return;
    const std::size_t first = std::min(response.PauseAfter, response.Body.size());
    if (!SendAll(AClient, response.Body.substr(0, first))) return;
    if (first < response.Body.size()) {
      if (!WaitForRelease(AClient)) return;
      SendAll(AClient, response.Body.substr(first));
    }
    shutdown(AClient, SHUT_WR);
  }

  // Waits for Release; false when the peer closed first (it is remembered) or the server ends.
  bool WaitForRelease(int AClient) {
    std::unique_lock lock(fLock);
    while (!fReleased) {
      fChanged.wait_for(lock, std::chrono::milliseconds(20));
      pollfd p{AClient, POLLIN, 0};
      char byte;
      if (poll(&p, 1, 0) > 0 && recv(AClient, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
        fPeerClosed = true;
        return false;
      }
    }
    return !fStopping;
  }

  static bool SendAll(int AClient, const std::string& AData) {
    std::size_t sent = 0;
    while (sent < AData.size()) {
      const ssize_t n = send(AClient, AData.data() + sent, AData.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  int fListener = -1;
  int fPort = 0;
  mutable std::mutex fLock;
  std::condition_variable fChanged;
  std::map<std::string, Response> fRoutes;
  std::map<std::string, int> fCounts;
  std::string fUserAgent;
  bool fStopping = false;
  bool fReleased = false;
  std::atomic<bool> fPeerClosed{false};
  std::thread fAcceptor;
  std::vector<std::thread> fConnections;  // the acceptor's own
};

}  // namespace tunesorter::test
