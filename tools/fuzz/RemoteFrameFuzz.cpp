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

void ReadWithEveryReader(const tunesorter::TTransportContainer& AContainer, uint16_t AIndex) {
  using tunesorter::Exception;
  try { AContainer.ReadAsString(AIndex); } catch (const Exception&) {}
  try { AContainer.ReadAsWord(AIndex); } catch (const Exception&) {}
  try { AContainer.ReadAsInteger(AIndex); } catch (const Exception&) {}
  try { AContainer.ReadAsInt64(AIndex); } catch (const Exception&) {}
  try { AContainer.ReadAsByte(AIndex); } catch (const Exception&) {}
  try { AContainer.ReadAsVariant(AIndex); } catch (const Exception&) {}
  try { AContainer.ReadAsSingle(AIndex); } catch (const Exception&) {}
}

// Every reader on items 0 to 7, as far as they go. Each reader of item k starts by walking to
// it (Locate(k)); once that walk fails, every reader of k and of each later item fails on the
// same step of the same walk, so the walk is tried once and nothing past it is read (an
// exception per read made the target slow: under AddressSanitizer each throw clears the
// shadow of the whole stack).
void ReadEveryItem(const tunesorter::TTransportContainer& AContainer) {
  constexpr uint16_t kItems = 8;
  for (uint16_t index = 0; index < kItems; ++index) {
    try {
      AContainer.Locate(index);
    } catch (const tunesorter::Exception&) {
      return;
    }
    ReadWithEveryReader(AContainer, index);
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
