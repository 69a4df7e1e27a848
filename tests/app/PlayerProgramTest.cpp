// The real executable playing and sorting: a folder opened at start-up plays, the corner
// commands move or copy the playing file, next and previous wrap around, and the settings
// written at exit name the current composition. The player is watched from outside: through
// the settings file (the current composition is saved each time one is mounted, everything at
// exit) and through the files on disk.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using tunesorter::testing::WriteSineWav;

std::string Settings(const std::string& AMainPath, int ACopyMode, const std::string& ATopLeft) {
  return SettingsXml({.MainPath = AMainPath, .CopyMode = ACopyMode, .TopLeft = ATopLeft});
}

class PlayerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fMusic = fHarness.Folder() + "../music";
    fTarget = fHarness.Folder() + "../target";
    fMusic = fs::weakly_canonical(fMusic).string();
    fTarget = fs::weakly_canonical(fTarget).string();
    fs::create_directories(fTarget);
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
      fFiles.push_back(fMusic + "/" + name);
      WriteSineWav(fFiles.back(), 30);
    }
  }

  ProgramProcess& Start(std::vector<std::string> AArguments = {}) {
    StartOptions options;
    options.Arguments = std::move(AArguments);
    options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
    ProgramProcess& player = fHarness.Start(options);
    EXPECT_TRUE(fHarness.WaitUntilRunning()) << player.Output();
    return player;
  }

  void Stop(ProgramProcess& APlayer) {
    APlayer.Terminate();
    EXPECT_EQ(APlayer.WaitForExit(), 0) << APlayer.Output();
    EXPECT_THAT(fHarness.Messages(), IsEmpty());
  }

  ProgramHarness fHarness;
  std::string fMusic;
  std::string fTarget;
  std::vector<std::string> fFiles;
};

TEST_F(PlayerProgramTest, FolderOpenedAtStartUpPlaysAndNextAndPreviousWrapAround) {
  fHarness.WriteSettings(Settings(fMusic, 0, fTarget));
  ProgramProcess& player = Start();

  const std::string first = WaitForNewComposition(fHarness, "");
  ASSERT_NE(first, "") << player.Output();
  // Three nexts visit the other two and come back to the first.
  std::vector<std::string> seen{first};
  for (int step = 0; step < 3; ++step) {
    fHarness.WriteCommand(2);
    seen.push_back(WaitForNewComposition(fHarness, seen.back()));
  }
  EXPECT_EQ(seen[3], first);
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
            std::set<std::string>(fFiles.begin(), fFiles.end()));
  // Previous from the first goes round to the last, then back by one.
  fHarness.WriteCommand(3);
  EXPECT_EQ(WaitForNewComposition(fHarness, first), seen[2]);
  fHarness.WriteCommand(3);
  EXPECT_EQ(WaitForNewComposition(fHarness, seen[2]), seen[1]);

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Stop(player);
  // Written at exit: the current composition, and a position past its start (it played).
  EXPECT_EQ(Setting(fHarness, "Composition"), seen[1]);
  EXPECT_GT(std::stoll(Setting(fHarness, "CurrentTime")), 5000000);
  EXPECT_EQ(Setting(fHarness, "MainPath"), fMusic);
  EXPECT_EQ(Setting(fHarness, "Volume"), "0.5");
}

TEST_F(PlayerProgramTest, AFileThatEndsWhilePlayingGivesWayToTheNextOne) {
  const std::string shortFolder = fHarness.Folder() + "../short";
  for (const char* name : {"a.wav", "b.wav"}) WriteSineWav(shortFolder + "/" + name, 2);
  fHarness.WriteSettings(Settings(fs::weakly_canonical(shortFolder).string(), 0, fTarget));
  ProgramProcess& player = Start();
  const std::string first = WaitForNewComposition(fHarness, "");
  ASSERT_NE(first, "") << player.Output();
  // No command: the end of the two-second file mounts the other one.
  const std::string second = WaitForNewComposition(fHarness, first);
  EXPECT_NE(second, "");
  EXPECT_NE(second, first);
  Stop(player);
}

TEST_F(PlayerProgramTest, CornerCommandInMoveModeMovesThePlayingFileUnderAFreeNameAndPlaysOn) {
  // Every name of the folder is taken in the target already.
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    std::ofstream(fTarget + "/" + name) << "taken";
  }
  fHarness.WriteSettings(Settings(fMusic, 2, fTarget));
  ProgramProcess& player = Start();
  const std::string first = WaitForNewComposition(fHarness, "");
  ASSERT_NE(first, "") << player.Output();
  const auto size = fs::file_size(first);
  const std::string stem = fs::path(first).stem().string();

  fHarness.WriteCommand(12);

  const std::string next = WaitForNewComposition(fHarness, first);
  EXPECT_NE(next, "");
  EXPECT_TRUE(fs::exists(next));
  EXPECT_FALSE(fs::exists(first));
  const std::string moved = fTarget + "/" + stem + "(1).wav";
  ASSERT_TRUE(fs::exists(moved));
  EXPECT_EQ(fs::file_size(moved), size);
  std::ifstream taken(fTarget + "/" + stem + ".wav");
  std::string text;
  taken >> text;
  EXPECT_EQ(text, "taken");

  Stop(player);
  EXPECT_EQ(Setting(fHarness, "Composition"), next);
}

TEST_F(PlayerProgramTest, CornerCommandInCopyModeCopiesThePlayingFileAndKeepsPlayingIt) {
  fHarness.WriteSettings(Settings(fMusic, 1, fTarget));
  ProgramProcess& player = Start();
  const std::string first = WaitForNewComposition(fHarness, "");
  ASSERT_NE(first, "") << player.Output();
  const std::string copy = fTarget + "/" + fs::path(first).filename().string();

  fHarness.WriteCommand(12);

  ASSERT_TRUE(
      WaitFor([&] { return fs::exists(copy) && fs::file_size(copy) == fs::file_size(first); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(fs::exists(first));
  EXPECT_EQ(Setting(fHarness, "Composition"), first);
  Stop(player);
  EXPECT_EQ(Setting(fHarness, "Composition"), first);
  EXPECT_GT(std::stoll(Setting(fHarness, "CurrentTime")), 5000000);
}

TEST_F(PlayerProgramTest, FolderArgumentOfTheFirstAndOfASecondStartBecomesTheMainPath) {
  const std::string other = fs::weakly_canonical(fHarness.Folder() + "../other").string();
  WriteSineWav(other + "/x.wav", 30);
  fHarness.WriteSettings(Settings("/no/such/folder", 0, fTarget));

  ProgramProcess& player = Start({fMusic});
  const std::string first = WaitForNewComposition(fHarness, "");
  EXPECT_EQ(fs::path(first).parent_path().string(), fMusic) << player.Output();

  StartOptions second;
  second.Arguments = {other};
  second.WithDisplay = false;
  ProgramProcess& handOver = fHarness.Start(second);
  EXPECT_EQ(handOver.WaitForExit(10000), 0) << handOver.Output();
  EXPECT_EQ(WaitForNewComposition(fHarness, first), other + "/x.wav");

  Stop(player);
  EXPECT_EQ(Setting(fHarness, "MainPath"), other);
  EXPECT_EQ(Setting(fHarness, "Composition"), other + "/x.wav");
}

}  // namespace
}  // namespace tunesorter::test
