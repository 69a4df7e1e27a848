/*
 * Decides which update addresses may be contacted and derives the archive address from the home
 * page. IsAllowedUpdateUrl refuses blanks, control characters and backslashes, then splits the
 * text with SplitUrl into scheme and host. It accepts https with any host, and http only when
 * IsLoopbackLiteral finds a literal loopback address. UpdateHomeUrl prefers a non-empty
 * environment value over the build constant, and SetupArchiveUrl appends kSetupArchivePath to the
 * folder of the home address.
 */
#include "system/UpdateAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/net/NetAddress.h"

#ifndef TS_UPDATE_URL
#define TS_UPDATE_URL "https://tunesorter.example/"
#endif

namespace tunesorter {

namespace {

struct UrlParts {
  std::string Scheme;  // lower case
  std::string Host;    // without brackets
};

// Splits "scheme://[userinfo@]host[:port][/path...]". Empty when the text has another shape.
std::optional<UrlParts> SplitUrl(const std::string& AUrl) {
  const auto colon = AUrl.find("://");
  // A leading "://" leaves no scheme, so it is refused.
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  UrlParts parts;
  for (const unsigned char c : AUrl.substr(0, colon)) {
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    parts.Scheme += static_cast<char>(std::tolower(c));
  }
  const auto start = colon + 3;
  const auto end = AUrl.find_first_of("/?#", start);
  std::string authority = AUrl.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Userinfo ends at the last '@': in a@b@host only host is taken as the host.
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // A bracketed host must close and be followed by nothing or a port; the brackets are stripped
  // for parsing.
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    const std::string rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
    parts.Host = authority.substr(1, close - 1);
  } else {
    // Without brackets the host ends at the first ':'. An empty authority gives an empty host,
    // which the caller refuses.
    parts.Host = authority.substr(0, authority.find(':'));
  }
  return parts;
}

bool IsLoopbackLiteral(const std::string& AHost) {
  const std::optional<net::NetAddress> address = net::NetAddress::Parse(AHost);
  if (!address) return false;
  const auto& b = address->Bytes;
  // IPv4 accepts any 127.x.y.z.
  if (!address->bIPv6) return b[0] == 127;
  // An IPv4-mapped IPv6 address is judged by its IPv4 part; any other IPv6 address passes only as
  // ::1, that is fifteen zero bytes then 1.
  const bool v4Mapped = std::all_of(b.begin(), b.begin() + 10, [](uint8_t x) { return x == 0; }) &&
                        b[10] == 0xFF && b[11] == 0xFF;
  if (v4Mapped) return b[12] == 127;
  return std::all_of(b.begin(), b.begin() + 15, [](uint8_t x) { return x == 0; }) && b[15] == 1;
}

}  // namespace

bool IsAllowedUpdateUrl(const std::string& AUrl) {
  // Control characters and blanks have no place in an address; a client might drop them and
  // read another host than the one checked here.
  if (std::any_of(AUrl.begin(), AUrl.end(),
                  [](unsigned char c) { return c <= 0x20 || c == 0x7F || c == '\\'; }))
    return false;
  const std::optional<UrlParts> parts = SplitUrl(AUrl);
  if (!parts || parts->Host.empty()) return false;
  if (parts->Scheme == "https") return true;
  return parts->Scheme == "http" && IsLoopbackLiteral(parts->Host);
}

std::string UpdateHomeUrl() {
  if (const char* url = std::getenv("TUNESORTER_UPDATE_URL"); url != nullptr && *url != '\0')
    return url;
  return TS_UPDATE_URL;
}

std::string SetupArchiveUrl(const std::string& AHomeUrl) {
  std::string base = AHomeUrl.substr(0, AHomeUrl.find_first_of("?#"));
  const auto authority = base.find("://");
  const auto pathStart =
      base.find('/', authority == std::string::npos ? 0 : authority + 3);
  if (pathStart == std::string::npos)
    base += '/';
  else
    base.erase(base.rfind('/') + 1);
  return base + kSetupArchivePath;
}

}  // namespace tunesorter
