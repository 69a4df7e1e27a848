// The real executable with the remote control switched on at start-up: a client on loopback
// gets the status of the playing file, drives the next composition and the volume, and the
// indicator of the main window shows green while the client is connected and red after it
// has gone. The ports are free ones of this machine, named to the player by the environment.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/PlayerSettings.h"
#include "remote/LoopbackClient.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"
#include "support/XTestPointer.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using tunesorter::testing::LoopbackClient;

constexpr int kWindowWidth = 820;
// The middle of the remote-control indicator (25 x 25 at 78, 390) in the main window; while
// playing the lower controls are spread 20 pixels down.
constexpr int kIndicatorX = 78 + 12, kIndicatorY = 390 + 12, kPlayingShift = 20;
constexpr unsigned long kGreen = 0x008000, kRed = 0xFF0000;

// A port that nothing on this machine uses at the moment (TCP and UDP).
uint16_t FreePort(int AType) {
  const int fd = ::socket(AF_INET, AType, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The main window's indicator as the screen shows it.
class ScreenReader {
 public:
  // Whether the indicator, at its place for either play state, shows AColour (0xRRGGBB).
  bool IndicatorIs(unsigned long AColour) {
    const Window window = fPointer.FindWindow("Tunesorter", kWindowWidth);
    const auto place = window != 0 ? fPointer.Place(window) : std::nullopt;
    if (!place) return false;
    for (const int shift : {0, kPlayingShift}) {
      const std::vector<unsigned long> pixel =
          fPointer.Pixels(place->first + kIndicatorX, place->second + kIndicatorY + shift, 1, 1);
      if (!pixel.empty() && (pixel[0] & 0xFFFFFF) == AColour) return true;
    }
    return false;
  }

 private:
  Pointer fPointer;
};

TEST(RemoteProgramTest, AClientOnLoopbackDrivesThePlayerStartedWithTheRemoteControlOn) {
  ProgramHarness harness;
  const std::string music = fs::weakly_canonical(harness.Folder() + "../music").string();
  fs::create_directories(music);
  tunesorter::testing::WriteSineWav(music + "/a.wav", 60);
  tunesorter::testing::WriteSineWav(music + "/b.wav", 60);
  PlayerSettings settings;
  settings.MainPath = music;
  std::string xml = SettingsXml(settings);
  xml.replace(xml.find("</General>"), 0, "<EnableRCOnStart>-1</EnableRCOnStart>");
  harness.WriteSettings(xml);
  const uint16_t port = FreePort(SOCK_STREAM);
  StartOptions options;
  options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
  options.Environment["TUNESORTER_RC_PORT"] = std::to_string(port);
  options.Environment["TUNESORTER_DISCOVERY_PORT"] = std::to_string(FreePort(SOCK_DGRAM));
  ProgramProcess& player = harness.Start(options);
  ASSERT_TRUE(harness.WaitUntilRunning());
  // The opening mounts a composition and saves its name; next brings the other one.
  std::string first;
  ASSERT_TRUE(WaitFor([&] { return !(first = Setting(harness, "Composition")).empty(); }, 30000))
      << "no composition was mounted: " << player.Output();
  first = fs::path(first).filename().string();
  const std::string second = first == "a.wav" ? "b.wav" : "a.wav";

  ScreenReader screen;
  ASSERT_TRUE(WaitFor([&] { return screen.IndicatorIs(kRed); }))
      << "the indicator does not show the listener without a client";

  std::unique_ptr<LoopbackClient> client;
  ASSERT_TRUE(WaitFor([&] {
    client = std::make_unique<LoopbackClient>(port);
    return client->Connected();
  })) << "nobody listens on the port";
  EXPECT_TRUE(WaitFor([&] { return screen.IndicatorIs(kGreen); }))
      << "the indicator did not turn green";

  // The status of the playing file (the opening plays it once it is mounted).
  std::optional<TTransportContainer> status;
  ASSERT_TRUE(WaitFor([&] {
    status = client->SendRequest(0) ? client->ReadFrame() : std::nullopt;
    return status && status->ReadAsByte(2) == 1;
  })) << "no status of a playing file";
  EXPECT_EQ(status->ReadAsInteger(0), 1);
  EXPECT_EQ(status->ReadAsString(1), first);
  EXPECT_FLOAT_EQ(status->ReadAsSingle(3), 0.5f);
  EXPECT_GT(status->ReadAsInt64(4), 59 * 10000000LL);
  EXPECT_GE(status->ReadAsInt64(5), 200000);

  ASSERT_TRUE(client->SendRequest(4));
  const auto next = client->ReadFrame();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->ReadAsInteger(0), 5);
  EXPECT_TRUE(WaitFor([&] {
    status = client->SendRequest(0) ? client->ReadFrame() : std::nullopt;
    return status && status->ReadAsString(1) == second && status->ReadAsByte(2) == 1;
  })) << "next did not reach the second composition";

  ASSERT_TRUE(client->SendRequest(8));
  const auto up = client->ReadFrame();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->ReadAsInteger(0), 9);
  EXPECT_NEAR(up->ReadAsSingle(1), 0.6f, 1e-6);

  client.reset();
  EXPECT_TRUE(WaitFor([&] { return screen.IndicatorIs(kRed); }))
      << "the indicator did not turn red after the client left";
  player.Terminate();
  ASSERT_EQ(player.WaitForExit(30000), 0) << player.Output();
  EXPECT_EQ(Setting(harness, "Volume").substr(0, 3), "0.6");
  EXPECT_TRUE(harness.Messages().empty());
}

}  // namespace
}  // namespace tunesorter::test
