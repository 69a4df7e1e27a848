#pragma once
// The framing of the remote-control connection: each message, in either direction, is a
// 32-bit byte count in network byte order (big-endian) followed by that many bytes, one
// transport container (whose own fields are little-endian).
//
// One turn of a connection reads a frame, answers the keep-alive (the integer -1) itself and
// hands any other request on. The turn reads and writes through two procedures, so the same
// code serves a socket and a byte block (the fuzz target).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/Exceptions.h"
#include "remote/TransportContainer.h"

namespace tunesorter {

// The largest container a frame may announce (1 MiB); a larger count ends the connection
// before any of it is read.
constexpr uint32_t kMaxFrameLength = 1u << 20;
// A container must hold at least its first item, a 32-bit integer (3 + 4 bytes).
constexpr uint32_t kMinFrameLength = 7;
// The request code of the keep-alive, answered with the same container.
constexpr int32_t kKeepAliveCode = -1;

// A frame that cannot be a request: its count is too large or its container too short.
class EFrameError : public Exception {
 public:
  using Exception::Exception;
};

// Reads exactly ASize bytes or throws.
using TReadExactProc = std::function<void(void* AData, std::size_t ASize)>;
// Writes all ASize bytes or throws.
using TWriteProc = std::function<void(const void* AData, std::size_t ASize)>;

// The frame of AContainer: its count, then its bytes.
std::vector<uint8_t> EncodeFrame(const TTransportContainer& AContainer);

// Reads one frame through ARead. Throws EFrameError for a count above kMaxFrameLength or
// below kMinFrameLength; ARead's own errors pass through.
TTransportContainer ReadFrame(const TReadExactProc& ARead);

// One turn of a connection: reads a frame; a keep-alive request is answered through AWrite
// with a container holding the integer -1; any other request goes to AOnRequest.
void ServeTurn(const TReadExactProc& ARead, const TWriteProc& AWrite,
               const std::function<void(const TTransportContainer& ARequest)>& AOnRequest);

}  // namespace tunesorter
