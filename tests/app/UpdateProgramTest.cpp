// The update check, the self-update and the guide of the real program, against a loopback web
// server and driven by real pointer events through XTest on the test's own X server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/PlayerSettings.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramHarness.h"
#include "support/ZipWriter.h"
// Last: it brings Xlib, whose macros (None, Bool, Status) would clash with the headers above.
#include "support/XTestPointer.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWindowWidth = 820;
// The centre of the information panel.
constexpr int kInfoX = 410, kInfoY = 51;
constexpr const char* kArchivePath = "/wp-content/uploads/installation/TunesorterSetup.zip";

std::string Page(const std::string& AVersion) {
  return "<html><p>Newest: <span class=\"version\"> " + AVersion + " </span></p></html>";
}

class UpdateProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fServer.Listening());
    ASSERT_TRUE(fPointer.Usable()) << "no XTest on the test's X server";
  }

  ProgramProcess& Start() {
    StartOptions options;
    options.Environment["TUNESORTER_UPDATE_URL"] = fServer.Url("/");
    ProgramProcess& player = fHarness.Start(options);
    EXPECT_TRUE(fHarness.WaitUntilRunning()) << player.Output();
    EXPECT_TRUE(WaitFor([this] {
      return (fWindow = fPointer.FindWindow("Tunesorter", kWindowWidth)) != 0;
    })) << "the main window did not show";
    fPointer.MoveTo(5, 5);
    return player;
  }

  // Opens the information menu ("Guide", a separator, "Version: 1.77c") and clicks its first
  // item, or its last one.
  void PickFromInformationMenu(bool ALast) {
    const auto place = fPointer.Place(fWindow);
    ASSERT_TRUE(place.has_value());
    fPointer.Click(place->first + kInfoX, place->second + kInfoY, 3);
    std::optional<TRect> menu;
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::vector<TRect> open = fPointer.OpenMenus();
          if (open.size() == 1) menu = open.front();
          return menu.has_value();
        },
        10000))
        << "no menu opened";
    fPointer.Click(menu->X + 40, ALast ? menu->Y + menu->Height - 14 : menu->Y + 14);
  }

  LoopbackHttpServer fServer;
  ProgramHarness fHarness;
  Pointer fPointer;
  Window fWindow = 0;
};

TEST_F(UpdateProgramTest, AnUnansweredCheckNeitherHoldsTheStartNorTheShutdown) {
  LoopbackHttpServer::Response held = LoopbackHttpServer::Reply(200, Page("9.99"));
  held.HoldHeaders = true;  // answered only after the test has seen the window
  fServer.Serve("/", held);
  StartOptions options;
  options.Environment["TUNESORTER_UPDATE_URL"] = fServer.Url("/");
  options.Environment["TUNESORTER_REPORT_FIRST_PAINT"] = "1";
  ProgramProcess& player = fHarness.Start(options);
  // The check has asked, and the start-up went on past it (the mailbox is held by a later
  // step) and painted the window while the answer is still held back.
  ASSERT_TRUE(WaitFor([&] { return fServer.Requests("/") == 1; }, 30000)) << player.Output();
  ASSERT_TRUE(fHarness.WaitUntilRunning()) << player.Output();
  EXPECT_TRUE(WaitFor([&] { return player.Output().find("first paint") != std::string::npos; },
                      30000))
      << player.Output();
  // The shutdown abandons the request instead of waiting for its time-out.
  player.Terminate();
  EXPECT_EQ(player.WaitForExit(20000), 0) << player.Output();
  EXPECT_TRUE(fServer.PeerClosedDuringPause());
  EXPECT_TRUE(fHarness.Messages().empty());
}

TEST_F(UpdateProgramTest, VersionStartsTheSetupFromTheArchiveAndTheNextStartCleansUp) {
  const std::string marker = fHarness.PathOf("setup-ran");
  const std::string zip = fHarness.PathOf("archive.zip");
  // The setup comes without the right to run: the player gives it.
  ASSERT_TRUE(WriteZip(zip, {{"TunesorterSetup", "#!/bin/sh\necho ran > '" + marker + "'\n", 0100644},
                             {"data/setup.dat", "payload"}}));
  fServer.Serve("/", LoopbackHttpServer::Reply(200, Page("1.78")));
  fServer.Serve(kArchivePath, LoopbackHttpServer::Reply(200, *fHarness.ReadFile("archive.zip")));
  ProgramProcess& player = Start();
  ASSERT_TRUE(WaitFor([&] { return fServer.Requests("/") == 1; }, 30000));
  std::this_thread::sleep_for(500ms);  // the result reaches the menu through the event loop
  PickFromInformationMenu(true);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(marker); }, 30000)) << player.Output();
  EXPECT_EQ(player.WaitForExit(30000), 0) << player.Output();
  EXPECT_EQ(fServer.Requests(kArchivePath), 1);
  EXPECT_TRUE(fs::exists(fHarness.PathOf("Update/data/setup.dat")));
  EXPECT_TRUE(fHarness.Messages().empty());

  // The next start deletes what the update left, in the subfolders too.
  ProgramProcess& next = Start();
  EXPECT_FALSE(fs::exists(fHarness.PathOf("Update/TunesorterSetup.zip")));
  EXPECT_FALSE(fs::exists(fHarness.PathOf("Update/TunesorterSetup")));
  EXPECT_FALSE(fs::exists(fHarness.PathOf("Update/data/setup.dat")));
  next.Terminate();
  EXPECT_EQ(next.WaitForExit(30000), 0) << next.Output();
}

TEST_F(UpdateProgramTest, TheSameVersionLeavesVersionDisabledAndGuideOpensTheGuide) {
  fServer.Serve("/", LoopbackHttpServer::Reply(200, Page("1.77c")));
  ProgramProcess& player = Start();
  ASSERT_TRUE(WaitFor([&] { return fServer.Requests("/") == 1; }, 30000));
  std::this_thread::sleep_for(500ms);
  PickFromInformationMenu(true);  // disabled: nothing happens, the menu stays open
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(fServer.Requests(kArchivePath), 0);
  EXPECT_TRUE(player.Running());
  EXPECT_EQ(fPointer.OpenMenus().size(), 1u);
  fPointer.Key(XK_Escape);
  ASSERT_TRUE(WaitFor([this] { return fPointer.OpenMenus().empty(); }, 10000));
  PickFromInformationMenu(false);
  EXPECT_TRUE(WaitFor([this] { return fPointer.FindWindow("Guide", 1011) != 0; }, 10000))
      << "the guide did not open";
  player.Terminate();
  EXPECT_EQ(player.WaitForExit(30000), 0) << player.Output();
  EXPECT_TRUE(fHarness.Messages().empty());
}

}  // namespace
}  // namespace tunesorter::test
