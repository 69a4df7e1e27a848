/*
 * Encodes and reads length-prefixed frames and runs one request turn; ServeTurn reads through
 * ReadFrame and answers a keep-alive with a frame built by EncodeFrame.
 */
#include "remote/Frame.h"

#include <algorithm>
#include <string>

namespace tunesorter {

std::vector<uint8_t> EncodeFrame(const TTransportContainer& AContainer) {
  const auto size = static_cast<uint32_t>(AContainer.Size());
  std::vector<uint8_t> frame(4 + AContainer.Size());
  // Most significant byte first: a 7-byte container gets the prefix 00 00 00 07.
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(size >> (24 - 8 * i));
  std::copy(AContainer.Data().begin(), AContainer.Data().end(), frame.begin() + 4);
  return frame;
}

TTransportContainer ReadFrame(const TReadExactProc& ARead) {
  uint8_t count[4];
  ARead(count, sizeof count);
  const uint32_t length = (static_cast<uint32_t>(count[0]) << 24) |
                          (static_cast<uint32_t>(count[1]) << 16) |
                          (static_cast<uint32_t>(count[2]) << 8) | count[3];
  // Both limits are checked before any body byte is read or any memory is taken for it.
  if (length > kMaxFrameLength)
    throw EFrameError("Frame of " + std::to_string(length) + " bytes is too large");
  if (length < kMinFrameLength)
    throw EFrameError("Frame of " + std::to_string(length) + " bytes holds no command");
  // The body grows as it arrives: a count alone reserves no memory.
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<uint8_t> data;
  while (data.size() < length) {
    const std::size_t done = data.size();
    // Example: a count of 150000 is read as 65536, 65536 and 18928 bytes, so memory grows only as
    // far as data actually arrives.
    data.resize(done + std::min<std::size_t>(kBlock, length - done));
    ARead(data.data() + done, data.size() - done);
  }
  TTransportContainer container;
  container.Assign(data.data(), data.size());
  return container;
}

void ServeTurn(const TReadExactProc& ARead, const TWriteProc& AWrite,
               const std::function<void(const TTransportContainer& ARequest)>& AOnRequest) {
  const TTransportContainer request = ReadFrame(ARead);
  // kMinFrameLength leaves room for this first integer item.
  if (request.ReadAsInteger(0) == kKeepAliveCode) {
    TTransportContainer reply;
    reply.WriteAsInteger(kKeepAliveCode);
    const std::vector<uint8_t> frame = EncodeFrame(reply);
    AWrite(frame.data(), frame.size());
    return;
  }
  AOnRequest(request);
}

}  // namespace tunesorter
