/*
 * Tests the remote-control framing: a four-byte count, most significant byte first, followed by a
 * container of that length. MemoryConnection drives ServeTurn from a byte buffer and records what
 * it writes and which requests it hands on, so each Turn handles exactly one frame. The cases
 * cover the keep-alive that is echoed back, ordinary requests that are passed on, how the count is
 * encoded, frames refused after their count, and the inclusive 1 MiB limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "remote/Frame.h"
#include "remote/LoopbackClient.h"

namespace tunesorter {
namespace {

using Bytes = std::vector<uint8_t>;

// A connection in memory: reads come from AInput (an error past its end), writes are kept.
struct MemoryConnection {
  explicit MemoryConnection(Bytes AInput) : Input(std::move(AInput)) {}
  Bytes Input;
  std::size_t Position = 0;
  std::size_t LargestRead = 0;
  Bytes Output;
  std::vector<TTransportContainer> Requests;

  void Turn() {
    ServeTurn(
        [this](void* AData, std::size_t ASize) {
          LargestRead = std::max(LargestRead, ASize);
          // The size check is done as a subtraction so that Position never runs past the end; the
          // exception stands in for a dropped connection.
          if (Input.size() - Position < ASize) throw std::runtime_error("end of input");
          std::memcpy(AData, Input.data() + Position, ASize);
          Position += ASize;
        },
        [this](const void* AData, std::size_t ASize) {
          const auto* bytes = static_cast<const uint8_t*>(AData);
          Output.insert(Output.end(), bytes, bytes + ASize);
        },
        [this](const TTransportContainer& ARequest) { Requests.push_back(ARequest); });
  }
};

TEST(FrameTest, TheKeepAliveIsAnsweredWithTheIdenticalElevenBytes) {
  // ServeTurn writes the keep-alive back byte for byte and passes nothing on to the request
  // handler.
  const Bytes keepAlive{0x00, 0x00, 0x00, 0x07, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  MemoryConnection connection(keepAlive);
  connection.Turn();
  EXPECT_EQ(connection.Output, keepAlive);
  EXPECT_TRUE(connection.Requests.empty());
}

TEST(FrameTest, OtherRequestsAreHandedOnWhole) {
  TTransportContainer request;
  request.WriteAsInteger(4);
  request.WriteAsString(std::string("extra"));
  Bytes input = EncodeFrame(request);
  // The second frame sits directly behind the first in the same input, so the second Turn must
  // begin exactly where the first frame ended. Its integer item 0 is then checked below.
  const Bytes second = testing::RequestFrame(0);
  input.insert(input.end(), second.begin(), second.end());
  MemoryConnection connection(input);
  connection.Turn();
  connection.Turn();
  ASSERT_EQ(connection.Requests.size(), 2u);
  EXPECT_EQ(connection.Requests[0].Data(), request.Data());
  EXPECT_EQ(connection.Requests[1].ReadAsInteger(0), 0);
  EXPECT_TRUE(connection.Output.empty());
}

TEST(FrameTest, TheCountIsBigEndianAndEqualsTheContainerLength) {
  TTransportContainer container;
  container.WriteAsString(std::u16string(200, u'a'));  // 403 bytes = 0x193
  const Bytes frame = EncodeFrame(container);
  ASSERT_EQ(frame.size(), 4u + 403u);
  // The two high bytes are zero, so a count below 64 KiB occupies only the last two bytes.
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0x00, 0x00, 0x01, 0x93}));
}

// Frames that cannot be requests end the turn with EFrameError before their body is read.
TEST(FrameTest, OversizedAndShortFramesAreRefusedUnread) {
  struct Case {
    const char* Name;
    Bytes Input;
  };
  // 0x00100001 is one byte over 1 << 20. Counts of 0, 4 and 6 are refused as well, while the
  // keep-alive's count of 7 is accepted.
  const Case cases[] = {
      {"count above 1 MiB", {0x00, 0x10, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"count 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"empty container", {0x00, 0x00, 0x00, 0x00}},
      {"a byte item only", {0x00, 0x00, 0x00, 0x04, 0x05, 0x00, 0x00, 0x01}},
      {"six bytes", {0x00, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00}},
  };
  for (const Case& item : cases) {
    MemoryConnection connection(item.Input);
    EXPECT_THROW(connection.Turn(), EFrameError) << item.Name;
    // A Position of 4 shows that the body was never read. An oversized count is refused without
    // waiting for its bytes.
    EXPECT_EQ(connection.Position, 4u) << item.Name << ": only the count is read";
    EXPECT_TRUE(connection.Requests.empty() && connection.Output.empty()) << item.Name;
  }
}

TEST(FrameTest, AFrameOfExactlyOneMebibyteIsAccepted) {
  Bytes input{0x00, 0x10, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  // The count 0x00100000 equals 1 << 20. resize pads the body with 0x05 up to that length, which
  // shows the limit is inclusive.
  input.resize(4 + (1u << 20), 0x05);
  MemoryConnection connection(input);
  connection.Turn();
  ASSERT_EQ(connection.Requests.size(), 1u);
  EXPECT_EQ(connection.Requests[0].Size(), 1u << 20);
}

}  // namespace
}  // namespace tunesorter
