#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "remote/LoopbackClient.h"
#include "remote/RemoteCommands.h"
#include "remote/ServerClass.h"
#include "support/ResidentMemory.h"
#include "support/Sanitizers.h"

namespace tunesorter {
namespace {

using testing::LoopbackClient;
using testing::RequestFrame;
using testing::ResidentKiB;
using Bytes = std::vector<uint8_t>;

// A server on a port of the system's choice whose requests are answered with fixed values.
class ServerClassTest : public ::testing::Test {
 protected:
  void Start(uint16_t AReadTimeOut = 10000,
             std::size_t AMaxConnections = TServerClass::kMaxConnections) {
    fServer = std::make_unique<TServerClass>(0, AReadTimeOut, AMaxConnections);
    fServer->SetOnConnected([this](TConnection&) { ++fConnected; });
    fServer->SetOnDisconnected([this](TConnection&) { ++fDisconnected; });
    fServer->SetOnRead([this](TServerClass& AServer, TConnection& AContext,
                              const TTransportContainer& AData) {
      ++fRequests;
      if (AData.ReadAsInteger(0) == kThrowingCode) throw std::runtime_error("handler failed");
      if (const auto reply = CarryOutRequest(AData, FixedActions())) AServer.Reply(AContext, *reply);
    });
    fServer->SetActive(true);
    ASSERT_NE(fServer->Port(), 0);
  }
  void TearDown() override { fServer.reset(); }

  static TRemoteActions FixedActions() {
    TRemoteActions actions;
    actions.PlayPause = actions.Next = actions.Prev = [] {};
    actions.VolumeStep = [](TVolumeStepDirection) {};
    actions.State = [] { return TRemoteState{"a.mp3", psPlay, 0.5f, 100, 50}; };
    return actions;
  }

  template <class Condition>
  static bool WaitUntil(Condition ACondition, int ATimeoutMs = 5000) {
    return MainThread::ServeUntil([&] { return ACondition(); }, ATimeoutMs, 2);
  }

  static constexpr int32_t kThrowingCode = 12;  // even, no row, not met by the noise below
  std::unique_ptr<TServerClass> fServer;
  std::atomic<int> fConnected{0};
  std::atomic<int> fDisconnected{0};
  std::atomic<int> fRequests{0};
};

TEST_F(ServerClassTest, TheKeepAliveIsAnsweredByTheServerItself) {
  Start();
  LoopbackClient client(fServer->Port());
  const Bytes keepAlive{0x00, 0x00, 0x00, 0x07, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(client.SendBytes(keepAlive));
    EXPECT_EQ(client.ReadBytes(11, 5000), keepAlive) << round;
  }
  EXPECT_EQ(fRequests, 0) << "the keep-alive never reaches the application";
}

TEST_F(ServerClassTest, ACodeWithoutARowGetsNoReplyAndTheConnectionStaysOpen) {
  Start();
  LoopbackClient client(fServer->Port());
  ASSERT_TRUE(client.SendRequest(3));
  EXPECT_TRUE(client.StaysQuiet(300));
  ASSERT_TRUE(client.SendRequest(0));
  const auto reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->ReadAsInteger(0), 1);
  EXPECT_EQ(reply->ReadAsString(1), "a.mp3");
  EXPECT_EQ(fRequests, 2);
}

// Each of these ends its own connection; a second client is served all the while.
TEST_F(ServerClassTest, BrokenFramesAndFailingRequestsCloseOnlyTheirConnection) {
  Start();
  LoopbackClient bystander(fServer->Port());
  struct Case {
    const char* Name;
    Bytes Frame;
  };
  Bytes bigHead{0x00, 0x10, 0x00, 0x01};  // 1 MiB + 1: refused before reading it
  const Case cases[] = {
      {"count above 1 MiB", bigHead},
      {"count 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"container shorter than an integer", {0x00, 0x00, 0x00, 0x04, 0x05, 0x00, 0x00, 0x01}},
      {"empty container", {0x00, 0x00, 0x00, 0x00}},
      {"a request whose handler fails", RequestFrame(kThrowingCode)},
  };
  for (const Case& item : cases) {
    LoopbackClient client(fServer->Port());
    ASSERT_TRUE(client.SendBytes(item.Frame)) << item.Name;
    EXPECT_TRUE(client.WaitClosed(5000)) << item.Name;
    ASSERT_TRUE(bystander.SendRequest(0)) << item.Name;
    EXPECT_TRUE(bystander.ReadFrame()) << item.Name << ": the other client is still served";
  }
  EXPECT_TRUE(WaitUntil([this] { return fDisconnected == 5; }));
}

TEST_F(ServerClassTest, AnIdleClientIsDroppedAfterTheReadTimeOut) {
  Start(300);
  LoopbackClient idle(fServer->Port());
  LoopbackClient talking(fServer->Port());
  ASSERT_TRUE(WaitUntil([this] { return fConnected == 2; }));
  // The talking client keeps its connection with keep-alives more often than the time-out.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(talking.SendRequest(kKeepAliveCode));
    ASSERT_TRUE(talking.ReadFrame()) << i;
    MainThread::ServeUntil([] { return false; }, 100, 10);
  }
  EXPECT_TRUE(idle.WaitClosed(5000));
  EXPECT_TRUE(WaitUntil([this] { return fDisconnected == 1; }));
  EXPECT_EQ(fServer->ConnectionCount(), 1u);
}

TEST_F(ServerClassTest, FreeingTheServerDisconnectsEveryClient) {
  Start();
  LoopbackClient first(fServer->Port());
  LoopbackClient second(fServer->Port());
  ASSERT_TRUE(WaitUntil([this] { return fServer->ConnectionCount() == 2; }));
  const uint16_t port = fServer->Port();
  fServer.reset();
  EXPECT_EQ(fDisconnected, 2);
  EXPECT_TRUE(first.WaitClosed(2000));
  EXPECT_TRUE(second.WaitClosed(2000));
  LoopbackClient late(port);
  EXPECT_FALSE(late.Connected() && !late.WaitClosed(500)) << "nobody listens any more";
}

TEST_F(ServerClassTest, ClientsBeyondTheLimitAreDisconnectedAndTheOthersServed) {
  constexpr std::size_t kLimit = 3;
  Start(10000, kLimit);
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (std::size_t i = 0; i < kLimit; ++i)
    clients.push_back(std::make_unique<LoopbackClient>(fServer->Port()));
  // A connection counts as soon as it is accepted; its thread reports it a moment later.
  ASSERT_TRUE(WaitUntil([this] {
    return fServer->ConnectionCount() == kLimit && fConnected == static_cast<int>(kLimit);
  }));
  for (int round = 0; round < 2; ++round) {
    LoopbackClient extra(fServer->Port());
    EXPECT_TRUE(extra.WaitClosed(5000)) << round;
  }
  EXPECT_EQ(fConnected, static_cast<int>(kLimit)) << "no thread for the clients beyond";
  for (auto& client : clients) {
    ASSERT_TRUE(client->SendRequest(0));
    EXPECT_TRUE(client->ReadFrame());
  }
  // A place that comes free is taken by the next client.
  clients.pop_back();
  ASSERT_TRUE(WaitUntil([this] { return fServer->ConnectionCount() == kLimit - 1; }));
  LoopbackClient late(fServer->Port());
  ASSERT_TRUE(late.SendRequest(0));
  EXPECT_TRUE(late.ReadFrame());
}

// The frames each stress client sends in turn: some end the connection, some are merely
// requests that get no reply.
Bytes MalformedFrame(int AKind, uint32_t ASeed, bool& AEndsConnection) {
  AEndsConnection = true;
  switch (AKind) {
    case 0: return {0x7F, static_cast<uint8_t>(ASeed), 0x00, 0x00};  // far above 1 MiB
    case 1: return {0x00, 0x00, 0x00, static_cast<uint8_t>(ASeed % 7)};  // no integer item
    case 2: {  // the count promises more than ever comes: ended by the client's close
      Bytes frame{0x00, 0x00, 0x10, 0x00, 0x03, 0x00, 0x00};
      frame.resize(40, static_cast<uint8_t>(ASeed));
      return frame;
    }
    default: break;
  }
  AEndsConnection = false;
  Bytes container;
  if (AKind == 3) {  // an undefined tag: read as an integer whose low byte selects nothing
    container = {0x09, 0x00, 0x00, 0x03, static_cast<uint8_t>(ASeed), 0x00, 0x00, 0x09, 0xFF};
  } else {  // noise after a first item with an odd low byte
    container = {0x00, 0x04, 0x00, static_cast<uint8_t>(ASeed | 1), 0x01, 0x02, 0x03};
    for (uint32_t i = 0; i < ASeed % 64; ++i) container.push_back(static_cast<uint8_t>(ASeed * i));
  }
  const auto size = static_cast<uint32_t>(container.size());
  Bytes frame{0, 0, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  frame.insert(frame.end(), container.begin(), container.end());
  return frame;
}

TEST_F(ServerClassTest, SixtyFourClientsSendingTenThousandMalformedFramesLeaveItServing) {
  Start(5000);
  constexpr int kClients = 64;
  constexpr int kFrames = 10000;
  // One warm-up round of 64 concurrent connections: thread stacks and allocator arenas exist.
  {
    std::vector<std::unique_ptr<LoopbackClient>> warm;
    for (int i = 0; i < kClients; ++i) warm.push_back(std::make_unique<LoopbackClient>(fServer->Port()));
    ASSERT_TRUE(WaitUntil([this] { return fServer->ConnectionCount() == kClients; }));
  }
  ASSERT_TRUE(WaitUntil([this] { return fServer->ConnectionCount() == 0; }));
  const long before = ResidentKiB();

  std::atomic<int> sent{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const int frames = kFrames / kClients + (c < kFrames % kClients ? 1 : 0);
      auto client = std::make_unique<LoopbackClient>(fServer->Port());
      for (int i = 0; i < frames; ++i) {
        bool ends = false;
        const auto seed = static_cast<uint32_t>(c * 7919 + i * 104729);
        if (!client->Connected() || !client->SendBytes(MalformedFrame((c + i) % 5, seed, ends)))
          ++failures;
        ++sent;
        if (ends) {
          if ((c + i) % 5 == 2) client->Close();
          else if (!client->WaitClosed(5000)) ++failures;
          client = std::make_unique<LoopbackClient>(fServer->Port());
        }
      }
      // Still served: the keep-alive comes back on the connection that took the noise.
      if (!client->SendRequest(kKeepAliveCode) || !client->ReadFrame(5000)) ++failures;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(sent, kFrames);
  EXPECT_EQ(failures, 0);
  ASSERT_TRUE(WaitUntil([this] { return fServer->ConnectionCount() == 0; }, 10000));

  LoopbackClient after(fServer->Port());
  ASSERT_TRUE(after.SendRequest(0));
  const auto reply = after.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->ReadAsInteger(0), 1);
  const long growth = ResidentKiB() - before;
  RecordProperty("ResidentGrowthKiB", std::to_string(growth));
  // AddressSanitizer keeps freed memory in its quarantine (256 MB by default) and
  // ThreadSanitizer keeps a shadow and a history for every thread: under them the resident
  // size says nothing about the server, and only the serving is checked.
  if (!testing::kAddressSanitizer && !testing::kThreadSanitizer) {
    EXPECT_LT(growth, 20 * 1024) << "resident memory grew by " << growth << " KiB";
  }
}

}  // namespace
}  // namespace tunesorter
