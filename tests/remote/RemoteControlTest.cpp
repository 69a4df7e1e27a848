/*
 * Tests the remote control end to end on top of PlayControlFixture. The menu switch starts
 * TRCServer together with the discovery resolver, LoopbackClient connects over TCP, and the checks
 * look at the indicator shape, the replies and the player state. SetUp points the server, the
 * discovery port and the adapter source at ports the system picks, and collects messages through a
 * hook. TearDown stops the remote control, waits for queued main-thread calls, then resets each
 * setting and hook.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "platform/MessageBox.h"
#include "platform/ui/Shapes.h"
#include "playback/PlayControlFixture.h"
#include "playback/Volume.h"
#include "remote/HostNameResolver.h"
#include "remote/LoopbackClient.h"
#include "remote/RCServer.h"
#include "remote/RemoteControl.h"
#include "remote/UdpPeer.h"
#include "support/Sanitizers.h"
#include "views/MainMenus.h"

namespace tunesorter {
namespace {

using testing::LoopbackClient;
using testing::UdpPeer;

// The player of the play-control tests with the remote control connected as at start-up, on
// ports of the system's choice.
class RemoteControlTest : public testing::PlayControlFixture {
 protected:
  void SetUp() override {
    PlayControlFixture::SetUp();
    // Messages that would appear in a message box are collected here, so tests can require none or
    // exactly one.
    fPreviousHook = SetMessageHook([this](const std::string& AText) { fMessages.push_back(AText); });
    // Port 0 lets the system pick; Port() reads back the port actually bound.
    TRCServer::Configure(0, TRCServer::kDefaultReadTimeOut);
    TRemoteControl::SetDiscoveryPort(0);
    TResolver::SetAddressSource([] { return std::vector<std::string>{"192.0.2.1"}; }, 0);
    TRemoteControl::Connect();
    Indicator()->SetVisible(false);  // as the start-up leaves it
  }
  void TearDown() override {
    TRemoteControl::Stop();
    // Queued indicator colours run now, before the hooks and settings they might use are reset.
    WaitUntil([] { return !MainThread::HasPending(); }, 2000);
    TRCServer::Configure(TRCServer::kDefaultPort, TRCServer::kDefaultReadTimeOut);
    TRemoteControl::SetDiscoveryPort(TResolver::kDefaultPort);
    TResolver::SetAddressSource({}, 0);
    SetRemoteControlIndicatorQuery({});
    MainMenuHooks().RemoteControlListnerOnOff = nullptr;
    SetMessageHook(fPreviousHook);
    PlayControlFixture::TearDown();
  }

  ui::Shape* Indicator() {
    // dynamic_cast yields null when the control is not a Shape, and IndicatorState reports that
    // case as "missing".
    return dynamic_cast<ui::Shape*>(TControlsCollection::RemoteControlIndicator(&Window()));
  }
  // The indicator as the user sees it: hidden, red or green.
  std::string IndicatorState() {
    ui::Shape* indicator = Indicator();
    if (indicator == nullptr) return "missing";
    if (!indicator->Visible()) return "hidden";
    // Only these two colours are named; any other value reports "other", so a wrong colour fails
    // the comparison.
    switch (indicator->FillColor()) {
      case 0xFF008000: return "green";
      case 0xFFFF0000: return "red";
      default: return "other";
    }
  }
  bool IndicatorBecomes(const std::string& AState, int ATimeoutMs = 5000) {
    // Polled, since the colour changes arrive through the main thread.
    return WaitUntil([&] { return IndicatorState() == AState; }, ATimeoutMs);
  }
  // The menu item "Remote control listner on / off".
  static void ClickMenuItem() { MainMenuHooks().RemoteControlListnerOnOff(); }
  // Server() throws EAssertionFailed when no server exists.
  static uint16_t Port() { return TRCServer::Server().Port(); }

  std::vector<std::string> fMessages;
  MessageHook fPreviousHook;
};

// GStreamer and GLib pass their buffers and events between streaming threads under locks of
// their own that ThreadSanitizer does not see: a file playing there floods the run with
// reports from inside those libraries. The tests that play a file run in the other builds.
constexpr const char* kPlaysUnderThreadSanitizer =
    "plays a file: GStreamer's own hand-overs are invisible to ThreadSanitizer";

TEST_F(RemoteControlTest, TheIndicatorFollowsTheListenerAndItsClients) {
  EXPECT_EQ(IndicatorState(), "hidden");
  ClickMenuItem();
  ASSERT_TRUE(TRCServer::Exists());
  EXPECT_TRUE(TRCServer::Server().Active());
  EXPECT_NE(TResolver::Instance(), nullptr) << "discovery runs with the listener";
  EXPECT_EQ(IndicatorState(), "red");
  {
    LoopbackClient client(Port());
    EXPECT_TRUE(IndicatorBecomes("green"));
    EXPECT_EQ(TRCServer::GetConnectionColor(), TRCServer::kConnectedColor);
  }
  EXPECT_TRUE(IndicatorBecomes("red"));
  EXPECT_TRUE(WaitUntil(
      [] { return TRCServer::GetConnectionColor() == TRCServer::kNotConnectedColor; }));
  ClickMenuItem();
  EXPECT_EQ(IndicatorState(), "hidden");
  EXPECT_FALSE(TRCServer::Exists());
  EXPECT_EQ(TResolver::Instance(), nullptr);
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(RemoteControlTest, SwitchingOffWithTwoClientsDisconnectsBothAndHidesTheIndicator) {
  ClickMenuItem();
  LoopbackClient first(Port());
  LoopbackClient second(Port());
  // Waiting for both connections means the switch-off has two connections to drop.
  ASSERT_TRUE(WaitUntil([] { return TRCServer::Server().ConnectionCount() == 2; }));
  ASSERT_TRUE(IndicatorBecomes("green"));
  ClickMenuItem();
  EXPECT_TRUE(first.WaitClosed(2000));
  EXPECT_TRUE(second.WaitClosed(2000));
  WaitUntil([] { return !MainThread::HasPending(); }, 2000);  // the queued colours have run
  EXPECT_EQ(IndicatorState(), "hidden");
}

TEST_F(RemoteControlTest, StatusWhilePlayingReportsTheFileAndItsTimesInOneFrame) {
  if (testing::kThreadSanitizer) GTEST_SKIP() << kPlaysUnderThreadSanitizer;
  const std::vector<std::string> files = MakePlayList({"First Song.mp3"});
  Start(files[0], psPlay);
  AppState.sgVolume = 0.3f;
  ClickMenuItem();
  LoopbackClient client(Port());
  ASSERT_TRUE(client.SendRequest(0));
  const std::vector<uint8_t> head = client.ReadBytes(4, 5000);
  ASSERT_EQ(head.size(), 4u);
  // The count is decoded by hand rather than through ReadFrame so the framing itself is checked.
  // The two high bytes must be zero.
  const std::size_t count = (std::size_t{head[2]} << 8) | head[3];
  ASSERT_EQ(head[0] | head[1], 0);
  const std::vector<uint8_t> body = client.ReadBytes(count, 5000);
  ASSERT_EQ(body.size(), count);
  TTransportContainer reply;
  reply.Assign(body.data(), body.size());
  EXPECT_EQ(reply.ReadAsInteger(0), 1);
  EXPECT_EQ(reply.ReadAsString(1), "First Song.mp3");
  EXPECT_EQ(reply.ReadAsByte(2), psPlay);
  EXPECT_EQ(reply.ReadAsSingle(3), 0.3f);
  const int64_t duration = reply.ReadAsInt64(4);
  const int64_t position = reply.ReadAsInt64(5);
  EXPECT_EQ(duration, Composition->Duration());
  // The duration has to exceed half a second in ticks.
  EXPECT_GT(duration, kTicksPerSecond / 2);
  EXPECT_GE(position, kStartPosition);
  EXPECT_LE(position, duration);
  // The last item ends exactly at the count, so the frame has no extra bytes.
  EXPECT_EQ(reply.Locate(5) + 3 + 8, count) << "the count is the container's length";
  EXPECT_TRUE(client.StaysQuiet(200)) << "nothing follows the frame";
}

TEST_F(RemoteControlTest, NextAndVolumeRequestsDriveThePlayer) {
  if (testing::kThreadSanitizer) GTEST_SKIP() << kPlaysUnderThreadSanitizer;
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  Start(files[0], psPlay);
  AppState.sgVolume = 0.5f;
  ClickMenuItem();
  LoopbackClient client(Port());

  ASSERT_TRUE(client.SendRequest(4));
  const auto next = client.ReadFrame();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->ReadAsInteger(0), 5);
  EXPECT_TRUE(WaitUntil([&] { return AppState.sComposition == files[1]; }));
  WaitForPipelines();
  ASSERT_TRUE(client.SendRequest(0));
  const auto status = client.ReadFrame();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->ReadAsString(1), "b.mp3");
  EXPECT_EQ(status->ReadAsByte(2), psPlay);

  ASSERT_TRUE(client.SendRequest(266));  // low 8 bits: 10, volume down
  const auto down = client.ReadFrame();
  ASSERT_TRUE(down);
  EXPECT_EQ(down->ReadAsInteger(0), 11);
  // 0.5 minus one step of 0.1; a tolerance is used because the value is a float.
  EXPECT_NEAR(down->ReadAsSingle(1), 0.4f, 1e-6);
  // The player's own volume follows the value in the reply.
  EXPECT_TRUE(WaitUntil([] { return std::abs(Composition->Volume() - 0.4f) < 1e-6; }));

  ASSERT_TRUE(client.SendRequest(8));
  const auto up = client.ReadFrame();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->ReadAsInteger(0), 9);
  EXPECT_NEAR(up->ReadAsSingle(1), 0.5f, 1e-6);
  EXPECT_TRUE(WaitUntil([] { return std::abs(Composition->Volume() - 0.5f) < 1e-6; }));

  ASSERT_TRUE(client.SendRequest(2));
  const auto paused = client.ReadFrame();
  ASSERT_TRUE(paused);
  EXPECT_EQ(paused->ReadAsInteger(0), 3);
  EXPECT_TRUE(WaitUntil([] { return GetPlayState() == psPause; }));
}

// The status is answered from the state the playback logic publishes: a busy main thread
// (here: one that waits for the reply without serving) does not hold it up, and a change the
// main thread has made shows in the next status.
TEST_F(RemoteControlTest, StatusIsAnsweredWithoutTheMainThreadAndShowsItsLatestChange) {
  // The state of a playing player, without a file playing (see kPlaysUnderThreadSanitizer).
  AppState.sComposition = (Music() / "Busy Song.mp3").string();
  // The state is set directly, without starting playback.
  SetPlayState(psPlay);
  AppState.sgVolume = 0.6f;
  ClickMenuItem();
  LoopbackClient client(Port());
  struct Step {
    const char* Name;
    std::function<void()> Change;
    float Volume;
  };
  const Step steps[] = {
      {"as switched on", [] {}, 0.6f},
      {"muted", [] { SoundClickDetected(); }, 0.0f},
      {"sound back", [] { SoundClickDetected(); }, 0.6f},
  };
  for (const Step& step : steps) {
    step.Change();
    ASSERT_TRUE(client.SendRequest(0)) << step.Name;
    // Polling without serving the main thread proves the reply was built without it.
    ASSERT_TRUE(client.ReadableWithoutServing(5000)) << step.Name << ": the reply waited";
    const auto reply = client.ReadFrame();
    ASSERT_TRUE(reply) << step.Name;
    EXPECT_EQ(reply->ReadAsString(1), "Busy Song.mp3") << step.Name;
    EXPECT_EQ(reply->ReadAsByte(2), psPlay) << step.Name;
    EXPECT_EQ(reply->ReadAsSingle(3), step.Volume) << step.Name;
  }
}

TEST_F(RemoteControlTest, AnIdleClientIsDroppedAfterTenSecondsAndTheIndicatorTurnsRed) {
  ClickMenuItem();
  // The default read timeout is 10000 ms.
  ASSERT_EQ(TRCServer::Server().ReadTimeOut(), 10000);
  LoopbackClient client(Port());
  ASSERT_TRUE(IndicatorBecomes("green"));
  const auto connected = std::chrono::steady_clock::now();
  // Quiet for 9 s: the client was not dropped early.
  EXPECT_TRUE(client.StaysQuiet(9000)) << "dropped before the time-out";
  EXPECT_EQ(IndicatorState(), "green");
  // It must close within a further 6 s, 15 s in all.
  EXPECT_TRUE(client.WaitClosed(6000)) << "not dropped within 15 s";
  const auto idle = std::chrono::steady_clock::now() - connected;
  // connected is taken after the indicator turned green, which is later than the actual connect,
  // so the bound sits slightly below 10000 ms.
  EXPECT_GE(idle, std::chrono::milliseconds(9900));
  EXPECT_TRUE(IndicatorBecomes("red"));
}

TEST_F(RemoteControlTest, ATakenDiscoveryPortShowsTheMessageOnceAndLeavesTcpRunning) {
  UdpPeer holder(0, true);
  ASSERT_TRUE(holder.Bound());
  TRemoteControl::SetDiscoveryPort(holder.Port());
  ClickMenuItem();
  // The discovery message appears once, and the TCP listener keeps running without discovery.
  EXPECT_EQ(fMessages, std::vector<std::string>{THostNameResolver::kPortTakenMessage});
  EXPECT_EQ(TResolver::Instance(), nullptr);
  ASSERT_TRUE(TRCServer::Exists());
  EXPECT_TRUE(TRCServer::Server().Active());
  EXPECT_EQ(IndicatorState(), "red");
  LoopbackClient client(Port());
  ASSERT_TRUE(client.SendRequest(0));
  EXPECT_TRUE(client.ReadFrame());
  EXPECT_EQ(fMessages.size(), 1u);
}

TEST_F(RemoteControlTest, ATakenTcpPortLeavesTheIndicatorAndALaterClickTriesAgain) {
  TServerClass holder(0, 1000);  // another listener on the port
  holder.SetActive(true);
  TRCServer::Configure(holder.Port(), TRCServer::kDefaultReadTimeOut);
  // A direct call throws NetError instead of showing a message.
  EXPECT_THROW(TRemoteControl::ListnerOnOffClick(), net::NetError);
  ASSERT_TRUE(TRCServer::Exists()) << "the server object stays, inactive";
  EXPECT_FALSE(TRCServer::Server().Active());
  EXPECT_EQ(IndicatorState(), "hidden");
  ClickMenuItem();  // through the menu the error becomes a message
  EXPECT_EQ(fMessages.size(), 1u);
  EXPECT_EQ(IndicatorState(), "hidden");
  // Once the port is free, the next click activates the existing server object.
  holder.SetActive(false);
  ClickMenuItem();
  EXPECT_TRUE(TRCServer::Server().Active());
  EXPECT_EQ(IndicatorState(), "red");
}

TEST_F(RemoteControlTest, TheServerAccessorWithoutAServerFails) {
  ASSERT_FALSE(TRCServer::Exists());
  try {
    TRCServer::Server();
    ADD_FAILURE() << "a server without InitRCServer";
  } catch (const EAssertionFailed& AError) {
    EXPECT_EQ(AError.Message(), "Server not initialized");
    EXPECT_EQ(AError.UnitName(), "RCServerUnit");
  }
  // Without a server, the colour reads as not connected instead of throwing.
  EXPECT_EQ(TRCServer::GetConnectionColor(), TRCServer::kNotConnectedColor);
}

TEST_F(RemoteControlTest, TheStartUpSwitchTurnsTheListenerOnOnlyWhenSet) {
  AppState.bEnableRCOnStart = false;
  TRemoteControl::StartAtStartUp();
  EXPECT_FALSE(TRCServer::Exists());
  AppState.bEnableRCOnStart = true;
  TRemoteControl::StartAtStartUp();
  EXPECT_TRUE(TRCServer::Exists() && TRCServer::Server().Active());
  EXPECT_EQ(IndicatorState(), "red");
  // Reset to false so that later tests do not start with it set.
  AppState.bEnableRCOnStart = false;
}

}  // namespace
}  // namespace tunesorter
