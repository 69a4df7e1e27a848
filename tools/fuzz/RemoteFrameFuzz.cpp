// Fuzz target: the remote-control connection on arbitrary bytes. The input is the byte stream
// a client sends; every frame is read, answered or handed to the command table (with actions
// that only record), until the stream ends or a frame ends the connection. Each request's
// items are also read back with every reader, as a client's reply would be.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "remote/Frame.h"
#include "remote/RemoteCommands.h"

namespace {

void ReadEveryItem(const tunesorter::TTransportContainer& AContainer) {
  for (uint16_t index = 0; index < 8; ++index) {
    try { AContainer.ReadAsString(index); } catch (const tunesorter::Exception&) {}
    try { AContainer.ReadAsWord(index); } catch (const tunesorter::Exception&) {}
    try { AContainer.ReadAsInteger(index); } catch (const tunesorter::Exception&) {}
    try { AContainer.ReadAsInt64(index); } catch (const tunesorter::Exception&) {}
    try { AContainer.ReadAsByte(index); } catch (const tunesorter::Exception&) {}
    try { AContainer.ReadAsVariant(index); } catch (const tunesorter::Exception&) {}
    try { AContainer.ReadAsSingle(index); } catch (const tunesorter::Exception&) {}
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace tunesorter;
  TRemoteActions actions;
  int calls = 0;
  actions.PlayPause = actions.Next = actions.Prev = [&calls] { ++calls; };
  actions.VolumeStep = [&calls](TVolumeStepDirection) { ++calls; };
  actions.State = [] { return TRemoteState{"x.mp3", psPlay, 0.5f, 10, 5}; };
  size_t position = 0;
  std::vector<uint8_t> written;
  const TReadExactProc read = [&](void* AOut, size_t ACount) {
    if (ASize - position < ACount) throw std::runtime_error("end of stream");
    std::memcpy(AOut, AData + position, ACount);
    position += ACount;
  };
  const TWriteProc write = [&](const void* AOut, size_t ACount) {
    const auto* bytes = static_cast<const uint8_t*>(AOut);
    written.insert(written.end(), bytes, bytes + ACount);
  };
  try {
    while (position < ASize) {
      ServeTurn(read, write, [&](const TTransportContainer& ARequest) {
        ReadEveryItem(ARequest);
        if (const auto reply = CarryOutRequest(ARequest, actions)) {
          const std::vector<uint8_t> frame = EncodeFrame(*reply);
          write(frame.data(), frame.size());
        }
      });
    }
  } catch (const std::exception&) {
    // The connection ends here, as the server's would.
  }
  return 0;
}
