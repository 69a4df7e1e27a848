/*
 * Runs UDP host discovery: a resolver collects the local adapter addresses, binds an endpoint and
 * queues each received datagram to the main thread for HandleDatagram. A shared flag lets tasks
 * still queued after destruction be skipped. HandleDatagram answers an exact "Ask" with the host
 * name, and records any other valid text as a reply before calling the OnReply handler. TResolver
 * keeps one process-wide resolver behind gResolverLock, built with the address source and reply
 * port set by SetAddressSource.
 */
#include "remote/HostNameResolver.h"

#include <algorithm>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/net/LocalHost.h"
#include "remote/ClientAddress.h"

namespace tunesorter {

namespace {

// Whether AData is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(const std::vector<uint8_t>& AData) {
  std::size_t i = 0;
  while (i < AData.size()) {
    const uint8_t lead = AData[i];
    std::size_t extra;
    uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    // The sequence needs extra bytes after the lead, so size - i must be at least extra + 1; a
    // two-byte lead at the last index leaves size - i = 1, which is rejected as truncated.
    if (AData.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((AData[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (AData[i + k] & 0x3F);
    }
    // The smallest code point each length may encode: two bytes decoding to 0x41 fall below 0x80
    // and are rejected as an overlong form.
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::mutex gResolverLock;  // guards the three below
std::unique_ptr<THostNameResolver> gResolver;
THostNameResolver::TAddressSource gAddressSource;
uint16_t gReplyPort = 0;

}  // namespace

std::vector<std::string> THostNameResolver::MachineAddresses() {
  return AdapterList(net::LocalAdapterAddresses());
}

std::vector<std::string> THostNameResolver::AdapterList(const net::AdapterAddresses& AAdapters) {
  // The unenumerated case is tested first, so it gets its own message even though its list is also
  // empty.
  if (!AAdapters.bEnumerated) throw Exception(kNotSupportedMessage);
  if (AAdapters.IPv4.empty()) throw Exception(kNoAdapterMessage);
  return AAdapters.IPv4;
}

THostNameResolver::THostNameResolver(uint16_t APort, TAddressSource AAddresses,
                                     uint16_t AReplyPort)
    : fReplyPort(AReplyPort), fAlive(std::make_shared<bool>(true)) {
  // An empty source function falls back to the machine's adapters; an exception from either leaves
  // the constructor before the endpoint exists.
  fLocalIPList = AAddresses ? AAddresses() : MachineAddresses();
  fIdUDPServer = std::make_unique<net::UdpEndpoint>(APort);
  // The callback holds only a weak reference, so a task queued before destruction finds the flag
  // false, or the bool gone, and never touches this.
  std::weak_ptr<bool> alive = fAlive;
  fIdUDPServer->SetOnRead(
      [this, alive](const std::vector<uint8_t>& AData, const net::NetAddress& ASender,
                    int ASocket) {
        // The by-value capture gives the queued task its own copies of the data and sender after
        // the read callback returns.
        MainThread::Queue([this, alive, AData, ASender, ASocket] {
          const std::shared_ptr<bool> living = alive.lock();
          if (living && *living) HandleDatagram(AData, ASender, ASocket);
        });
      });
  try {
    fIdUDPServer->SetActive(true);
  } catch (const net::NetError&) {
    ShowMessage(kPortTakenMessage);
    fCreationErrorCode = 1;
    // TResolver::Init catches this and reports false.
    throw;
  }
}

THostNameResolver::~THostNameResolver() {
  *fAlive = false;
  fIdUDPServer.reset();
}

bool THostNameResolver::IsLocalIP(const std::string& AIP) const {
  std::lock_guard lock(fFieldAccessCriticalSection);
  return std::find(fLocalIPList.begin(), fLocalIPList.end(), AIP) != fLocalIPList.end();
}

std::string THostNameResolver::GetLocalHostName() {
  return net::LocalHostName();
}

bool THostNameResolver::Request() {
  if (!fIdUDPServer->Active()) return true;
  const std::string ask = kAsk;
  // The ask goes to the endpoint's own port, the port the other resolvers listen on.
  fIdUDPServer->Broadcast(std::vector<uint8_t>(ask.begin(), ask.end()), fIdUDPServer->Port());
  return false;
}

void THostNameResolver::SetOnReply(std::function<void(THostNameResolver&)> AProc) {
  std::lock_guard lock(fFieldAccessCriticalSection);
  fOnReply = std::move(AProc);
}

std::string THostNameResolver::ReplyHostName() const {
  std::lock_guard lock(fFieldAccessCriticalSection);
  return fReplyHostName;
}

std::string THostNameResolver::ReplyIP() const {
  std::lock_guard lock(fFieldAccessCriticalSection);
  return fReplyIP;
}

void THostNameResolver::HandleDatagram(const std::vector<uint8_t>& AData,
                                       const net::NetAddress& ASender, int ASocket) {
  const std::string sender = ASender.Text();
  // Drops this machine's own broadcasts, which arrive from a local adapter address, and refused
  // senders before the payload is inspected.
  if (IsLocalIP(sender) || !IsAllowedClientAddress(ASender)) return;
  if (!IsValidUtf8(AData)) return;
  const std::string text(AData.begin(), AData.end());
  // Only an exact match asks; "ask" or "Ask " is stored as a reply.
  if (text == kAsk) {
    const std::string name = GetLocalHostName();
    net::NetAddress to = ASender;
    // A resolver with reply port 0 bound to 1081 answers at the sender's address on port 1081;
    // with reply port 5000 it answers on 5000.
    to.Port = fReplyPort != 0 ? fReplyPort : fIdUDPServer->Port();
    try {
      fIdUDPServer->SendTo(std::vector<uint8_t>(name.begin(), name.end()), to, ASocket);
    } catch (const net::NetError&) {
      // The asker is unreachable; it will ask again.
    }
    return;
  }
  // The handler is copied under the lock and called after it is released, so it can call
  // ReplyHostName or ReplyIP, which take the same non-recursive mutex.
  std::function<void(THostNameResolver&)> onReply;
  {
    std::lock_guard lock(fFieldAccessCriticalSection);
    fReplyHostName = text;
    fReplyIP = sender;
    onReply = fOnReply;
  }
  if (onReply) onReply(*this);
}

bool TResolver::Init(uint16_t APort) {
  THostNameResolver::TAddressSource source;
  uint16_t replyPort;
  {
    std::lock_guard lock(gResolverLock);
    // An existing resolver counts as success and is kept.
    if (gResolver) return true;
    source = gAddressSource;
    replyPort = gReplyPort;
  }
  // Created outside the lock: a failure shows a modal message, whose event loop may ask for
  // the resolver.
  std::unique_ptr<THostNameResolver> resolver;
  try {
    resolver = std::make_unique<THostNameResolver>(APort, source, replyPort);
  } catch (const std::exception&) {
    return false;
  }
  std::lock_guard lock(gResolverLock);
  // Another Init may have stored a resolver meanwhile; the first one stays and this one is
  // destroyed on return.
  if (!gResolver) gResolver = std::move(resolver);
  return true;
}

void TResolver::UnInit() {
  std::unique_ptr<THostNameResolver> resolver;
  {
    std::lock_guard lock(gResolverLock);
    // Instance returns null once the pointer is moved out, and the resolver is destroyed without
    // gResolverLock held.
    resolver = std::move(gResolver);
  }
  resolver.reset();
}

// The lock guards only the read; UnInit may free the resolver behind the returned pointer.
THostNameResolver* TResolver::Instance() {
  std::lock_guard lock(gResolverLock);
  return gResolver.get();
}

// Only resolvers created by later Init calls use these values.
void TResolver::SetAddressSource(THostNameResolver::TAddressSource ASource, uint16_t AReplyPort) {
  std::lock_guard lock(gResolverLock);
  gAddressSource = std::move(ASource);
  gReplyPort = AReplyPort;
}

}  // namespace tunesorter
