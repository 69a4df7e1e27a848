/*
 * Tests the self-update against a loopback HTTP server that serves a zip built on the fly. The
 * fixture records messages, setup starts and application closes in its own fields instead of
 * carrying them out. Each test starts TSelfUpdate on the served archive, waits until Ended()
 * holds, and then checks the messages, the started program, the close count, the files left and
 * that no wait window remains. TearDown stops the update before it drops the message hook, so a
 * late message still lands in a live vector.
 */
#include "system/UpdateThread.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "support/LoopbackHttpServer.h"
#include "support/ZipWriter.h"
#include "views/WaitWindow.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using test::ZipEntry;

constexpr const char* kArchivePath = "/TunesorterSetup.zip";

// Writes the entries to a zip in a throwaway folder and returns the raw bytes for the server to
// send; the folder is deleted when temp leaves scope.
std::string ZipBytes(const std::vector<ZipEntry>& AEntries) {
  QTemporaryDir temp;
  const std::string path = temp.path().toStdString() + "/a.zip";
  EXPECT_TRUE(test::WriteZip(path, AEntries));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One update against the loopback server, into a temporary program folder, with the
// messages, the setup start and the close recorded instead of done.
class UpdateRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fServer.Listening());
    fRoot = fs::path(fTemp.path().toStdString());
    fUpdateFolder = (fRoot / "Update").string();
    SetMessageHook([this](const std::string& AText) { fMessages.push_back(AText); });
    // The hook's return value, taken from fSetupStarts, lets a test make the setup fail to start
    // without running any program.
    fUpdate.SetStartSetup([this](const std::string& AProgram) {
      fStarted.push_back(AProgram);
      return fSetupStarts;
    });
    fUpdate.SetCloseApplication([this] { ++fCloses; });
  }
  void TearDown() override {
    fUpdate.Stop();
    SetMessageHook({});
  }

  void Start() { fUpdate.Start(fUpdateFolder, fServer.Url(kArchivePath)); }
  // The ASSERT in each caller fails the test if the update has not ended within the limit passed
  // as 20000.
  bool WaitForEnd() { return MainThread::ServeUntil([this] { return fUpdate.Ended(); }, 20000); }
  std::string Archive() const { return fUpdateFolder + "/TunesorterSetup.zip"; }

  QTemporaryDir fTemp;
  fs::path fRoot;
  std::string fUpdateFolder;
  LoopbackHttpServer fServer;
  TSelfUpdate fUpdate;
  std::vector<std::string> fMessages;
  std::vector<std::string> fStarted;
  bool fSetupStarts = true;
  int fCloses = 0;
};

TEST_F(UpdateRun, UnpacksStartsTheSetupAndClosesOnce) {
  fServer.Serve(kArchivePath,
                LoopbackHttpServer::Reply(200, ZipBytes({{"TunesorterSetup", "#!/bin/sh\n", 0100755},
                                                         {"data/setup.dat", "data"}})));
  Start();
  Start();  // a second click while it runs does nothing
  EXPECT_TRUE(fUpdate.Started());
  ASSERT_TRUE(WaitForEnd());
  Start();  // nor does a click after it ended
  MainThread::CheckSynchronize();
  // Three Start calls, and still only one download: the second and third clicks must not start
  // another run.
  EXPECT_EQ(fServer.Requests(kArchivePath), 1);
  EXPECT_TRUE(fMessages.empty());
  // The setup is started from its unpacked path inside the update folder, not from the archive.
  EXPECT_EQ(fStarted, std::vector<std::string>{fUpdateFolder + "/TunesorterSetup"});
  EXPECT_EQ(fCloses, 1);
  EXPECT_TRUE(fs::exists(fUpdateFolder + "/data/setup.dat"));
  // The wait window shown during the update must be gone once it has ended.
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
}

TEST_F(UpdateRun, FailuresShowTheirMessageAndStartNothing) {
  const std::string download = "Can not download updating file. Update canceled";
  const std::string unzip = "Can not unzip updating file. Update canceled";
  const struct {
    const char* Case;
    LoopbackHttpServer::Response Response;
    std::string Message;
  } cases[] = {
      {"missing archive", LoopbackHttpServer::Reply(404, "not here"), download},
      {"not a zip", LoopbackHttpServer::Reply(200, "<html>moved</html>"), unzip},
      {"parent name", LoopbackHttpServer::Reply(200, ZipBytes({{"../TunesorterSetup", "x"}})), unzip},
      {"absolute name",
       LoopbackHttpServer::Reply(200, ZipBytes({{fRoot.string() + "/TunesorterSetup", "x"}})), unzip},
      {"link", LoopbackHttpServer::Reply(200, ZipBytes({{"TunesorterSetup", "/bin/sh", 0120777}})),
       unzip},
  };
  for (const auto& c : cases) {
    TSelfUpdate update;  // one update per run: each case has its own
    update.SetStartSetup([this](const std::string& AProgram) {
      fStarted.push_back(AProgram);
      return true;
    });
    update.SetCloseApplication([this] { ++fCloses; });
    fMessages.clear();
    fServer.Serve(kArchivePath, c.Response);
    update.Start(fUpdateFolder, fServer.Url(kArchivePath));
    ASSERT_TRUE(MainThread::ServeUntil([&] { return update.Ended(); }, 20000)) << c.Case;
    EXPECT_EQ(fMessages, std::vector<std::string>{c.Message}) << c.Case;
    // Neither the folder above the update folder nor the update folder itself may end up holding a
    // setup file from a refused archive.
    EXPECT_FALSE(fs::exists(fRoot / "TunesorterSetup")) << c.Case;
    EXPECT_FALSE(fs::exists(fUpdateFolder + "/TunesorterSetup")) << c.Case;
  }
  // Checked after the loop: no case, whatever it reported, may start a setup or close the player.
  EXPECT_TRUE(fStarted.empty());
  EXPECT_EQ(fCloses, 0);
}

TEST_F(UpdateRun, CancelDuringTheDownloadLeavesNoArchive) {
  LoopbackHttpServer::Response slow =
      LoopbackHttpServer::Reply(200, ZipBytes({{"TunesorterSetup", std::string(65536, 'x')}}));
  slow.Body.append(65536, '\0');  // large enough that the pause falls inside the body
  slow.PauseAfter = 4096;
  fServer.Serve(kArchivePath, slow);
  Start();
  // The first blocks have reached the archive when the user cancels.
  ASSERT_TRUE(MainThread::ServeUntil(
      [this] {
        std::error_code error;
        // file_size returns the largest possible value on error, which would pass the size test,
        // so the error must also be checked.
        return fs::file_size(Archive(), error) >= 4096 && !error;
      },
      20000));
  ASSERT_NE(ActiveWaitWindow(), nullptr);
  // The cancel is given through the wait window's own cancel button, as a user would press it.
  ActiveWaitWindow()->bnCancel().OnClick(ActiveWaitWindow()->bnCancel());
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(fMessages,
            std::vector<std::string>{"Can not download updating file. Update canceled"});
  // A cancelled download must not leave a partial archive behind.
  EXPECT_FALSE(fs::exists(Archive()));
  EXPECT_TRUE(fStarted.empty());
  EXPECT_EQ(fCloses, 0);
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
}

TEST_F(UpdateRun, StopDuringTheDownloadShowsAndStartsNothing) {
  LoopbackHttpServer::Response held = LoopbackHttpServer::Reply(200, std::string(8192, 'x'));
  held.PauseAfter = 1024;
  fServer.Serve(kArchivePath, held);
  Start();
  // Waits only until the request has arrived, so Stop falls while the server still holds back the
  // body after 1024 bytes.
  ASSERT_TRUE(MainThread::ServeUntil([this] { return fServer.Requests(kArchivePath) == 1; }, 20000));
  // Unlike a cancel from the window, Stop must end the run without any message, setup or close.
  fUpdate.Stop();
  MainThread::CheckSynchronize();
  EXPECT_TRUE(fUpdate.Ended());
  EXPECT_TRUE(fMessages.empty());
  EXPECT_TRUE(fStarted.empty());
  EXPECT_EQ(fCloses, 0);
  EXPECT_FALSE(fs::exists(Archive()));
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
}

TEST_F(UpdateRun, SetupThatDoesNotStartIsReportedAndThePlayerStillCloses) {
  fSetupStarts = false;
  // The archive holds no setup program, and the start hook reports failure as well.
  fServer.Serve(kArchivePath, LoopbackHttpServer::Reply(200, ZipBytes({{"readme.txt", "no setup"}})));
  Start();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(fMessages, std::vector<std::string>{"Can not execute update. Update canceled"});
  // The player is closed even though the setup could not be started.
  EXPECT_EQ(fCloses, 1);
}

}  // namespace
}  // namespace tunesorter
