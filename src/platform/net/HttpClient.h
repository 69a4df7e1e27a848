#pragma once
// A blocking HTTP(S) GET for worker threads: the whole body as text, or the body streamed in
// blocks of a given size.
//
// Each call runs its own Qt network session and event loop on the calling thread, so it may
// be called from any thread that is not the main thread while the application object exists
// (on the main thread it would block the window). Proxies come from the system's
// configuration (the usual *_proxy variables); a literal loopback host is never proxied.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tunesorter::net {

struct HttpOptions {
  // Sent as the User-Agent header; empty: Qt's own.
  std::string UserAgent;
  // Connecting, and every later wait for data, ends the request as failed after this long.
  int TimeOutMs = 60000;
  // Asked with the absolute target address before a redirection is followed; empty or false
  // stops the request (it fails).
  std::function<bool(const std::string& AUrl)> AllowRedirect;
  // Polled every few milliseconds and before each block; true ends the request as failed.
  std::function<bool()> Cancelled;
};

// The body of a successful GET (status 2xx); empty when anything failed (connection, time-out,
// redirection refused, status, cancel).
std::optional<std::string> HttpGet(const std::string& AUrl, const HttpOptions& AOptions);

// Streams the body of a GET to ABlock in blocks of at most ABlockSize bytes, in order. Fails
// (false) on any error of HttpGet, when the status is not 2xx before the first block, when
// ABlock returns false, or when the request is cancelled; blocks already handed over stay
// handed over.
bool HttpDownload(const std::string& AUrl, std::size_t ABlockSize,
                  const std::function<bool(const char* AData, std::size_t ASize)>& ABlock,
                  const HttpOptions& AOptions);

}  // namespace tunesorter::net
