// The real executable: single instance, hand-over, signals, start-up failures.
#include <gmock/gmock.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include "support/ProgramHarness.h"

namespace tunesorter::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// A settings file with a value other than the default in each General element it holds. LastVolume
// uses a comma, and the termination test expects 0.600000023841858 back, so the comma is read as a
// decimal point. Volumes come back widened from single precision: 0.3 is written as
// 0.300000011920929.
const char* const kSettings = R"(<Settings><General>
<MainPath>/music/main</MainPath><LastMainPath>/music/last</LastMainPath>
<CurrentTime>4242</CurrentTime><Volume>0.3</Volume><LastVolume>0,6</LastVolume>
<Composition>/music/main/a.mp3</Composition><CopyMode>1</CopyMode>
<SetOfPathNumber>3</SetOfPathNumber><MarkModeOn>-1</MarkModeOn><ColorScheme>Night</ColorScheme>
</General><SetOfPaths>
<SetNumber0><TopLeft>/t0</TopLeft></SetNumber0><SetNumber1/><SetNumber2/>
<SetNumber3><BottomRight>/b3</BottomRight></SetNumber3><SetNumber4/>
</SetOfPaths></Settings>)";

// Whether the shared-memory region named by the harness's mailbox name has a file under /dev/shm.
// A clean shutdown removes it, while a killed instance leaves it behind.
bool RegionFileExists(const ProgramHarness& AHarness) {
  return std::filesystem::exists("/dev/shm/" + AHarness.MailboxName());
}

// A second start runs without any display: had it tried to open a window it would fail.
StartOptions SecondStart(std::vector<std::string> AArguments, std::string AFolder = {}) {
  StartOptions options;
  options.Arguments = std::move(AArguments);
  options.WorkingDirectory = std::move(AFolder);
  options.WithDisplay = false;
  return options;
}

TEST(Program, SecondStartHandsItsArgumentToTheRunningInstanceAndEndsWithoutWindow) {
  ProgramHarness harness;
  ProgramProcess& player = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning()) << player.Output();

  struct Case {
    std::vector<std::string> arguments;
    std::string folder;
    std::string message;  // the regular expression of the mailbox text afterwards
  };
  const std::string folder = harness.Folder();
  // Each case holds the second start's argument, its working directory and a regex for the mailbox
  // text. A relative argument is resolved against that directory, so relative/a.mp3 in /tmp
  // becomes /tmp/relative/a.mp3. The text has a prefix, then code 11, then the path. "/UNINSTALL"
  // in capitals is handed over as an ordinary path, not as the switch.
  const Case cases[] = {
      {{"/music/some folder"}, "", ".+; 11; /music/some folder"},
      {{"relative/a.mp3"}, "/tmp", ".+; 11; /tmp/relative/a\\.mp3"},
      {{"/UNINSTALL"}, "", ".+; 11; /UNINSTALL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ProgramProcess& second = harness.Start(SecondStart(c.arguments, c.folder));
    EXPECT_EQ(second.WaitForExit(10000), 0) << second.Output();
    EXPECT_THAT(harness.ReadMailbox().value_or("<none>"), MatchesRegex(c.message));
  }
  // Without an argument nothing is written.
  harness.WriteMailbox("before");
  ProgramProcess& bare = harness.Start(SecondStart({}));
  EXPECT_EQ(bare.WaitForExit(10000), 0) << bare.Output();
  EXPECT_EQ(harness.ReadMailbox(), "before");

  // None of the hand-overs above stopped the first instance.
  EXPECT_TRUE(player.Running());
  // The exact switch hands over code 25, on which the running instance stops and closes.
  ProgramProcess& uninstall = harness.Start(SecondStart({"/uninstall"}));
  EXPECT_EQ(uninstall.WaitForExit(10000), 0) << uninstall.Output();
  EXPECT_EQ(player.WaitForExit(), 0) << player.Output();
  EXPECT_FALSE(RegionFileExists(harness)) << "a clean shutdown removes the region";
  EXPECT_TRUE(harness.ReadSettings()) << "the shutdown saves the settings";
  EXPECT_THAT(harness.Messages(), IsEmpty());
}

// With no instance running, the switch alone ends the start with code 0, before any settings file
// or region is made.
TEST(Program, AFirstStartWithTheUninstallSwitchEndsWithoutWindowOrSettings) {
  ProgramHarness harness;
  ProgramProcess& uninstall = harness.Start(SecondStart({"/uninstall"}));
  EXPECT_EQ(uninstall.WaitForExit(10000), 0) << uninstall.Output();
  // An empty optional means no settings file was ever written.
  EXPECT_FALSE(harness.ReadSettings());
  EXPECT_FALSE(RegionFileExists(harness));
}

TEST(Program, AfterTheRunningInstanceIsKilledANewStartTakesOver) {
  ProgramHarness harness;
  ProgramProcess& killed = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning()) << killed.Output();
  // SIGKILL allows no shutdown, so the harness reports 128 + SIGKILL and the region stays in
  // place.
  killed.Kill();
  ASSERT_EQ(killed.WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(RegionFileExists(harness)) << "the killed instance leaves its region behind";
  // The mailbox lock dies with its process, so a new start can win it even though the old region
  // file still exists.
  EXPECT_FALSE(harness.MailboxHeld());

  ProgramProcess& next = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning()) << next.Output();
  EXPECT_TRUE(next.Running());
  // It is the running instance now: a further start hands over to it.
  ProgramProcess& second = harness.Start(SecondStart({"/music/x"}));
  EXPECT_EQ(second.WaitForExit(10000), 0) << second.Output();
  EXPECT_THAT(harness.ReadMailbox().value_or(""), HasSubstr("; 11; /music/x"));
  next.Terminate();
  EXPECT_EQ(next.WaitForExit(), 0);
  EXPECT_FALSE(RegionFileExists(harness)) << "a clean shutdown removes the region";
}

TEST(Program, TerminationSignalsRunTheShutdownAndSaveTheSettings) {
  // Each signal gets a fresh harness, so the settings and region of one round cannot leak into the
  // next.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ProgramHarness harness;
    harness.WriteSettings(kSettings);
    ProgramProcess& player = harness.Start();
    ASSERT_TRUE(harness.WaitUntilRunning()) << player.Output();
    player.Signal(signal);
    ASSERT_EQ(player.WaitForExit(), 0) << player.Output();
    // A missing file turns into an empty string, so every HasSubstr below fails instead of the
    // test throwing.
    const std::string saved = harness.ReadSettings().value_or("");
    // Rewritten in full by the shutdown, with the values it had loaded.
    for (const char* line :
         {"<MainPath>/music/main</MainPath>", "<LastMainPath>/music/last</LastMainPath>",
          "<CurrentTime>4242</CurrentTime>", "<Volume>0.300000011920929</Volume>",
          "<LastVolume>0.600000023841858</LastVolume>",
          "<Composition>/music/main/a.mp3</Composition>", "<CopyMode>1</CopyMode>",
          "<SetOfPathNumber>3</SetOfPathNumber>", "<MarkModeOn>-1</MarkModeOn>",
          "<ColorScheme>Night</ColorScheme>", "<EnableRolldownOnStart>0</EnableRolldownOnStart>",
          "<EnableRCOnStart>0</EnableRCOnStart>", "<TopLeft>/t0</TopLeft>",
          "<BottomRight>/b3</BottomRight>"}) {
      // The list also holds EnableRolldownOnStart and EnableRCOnStart, which kSettings lacks. The
      // rewrite therefore fills in missing elements with 0.
      EXPECT_THAT(saved, HasSubstr(line));
    }
    EXPECT_THAT(harness.Messages(), IsEmpty());
    EXPECT_FALSE(RegionFileExists(harness));
  }
}

TEST(Program, ADamagedSettingsFileIsSetAsideReportedAndReplacedAtShutdown) {
  ProgramHarness harness;
  // Unclosed elements and a control byte in the text make this XML that cannot be parsed.
  const std::string damaged = "<Settings><General><MainPath>/music/\x01</MainPath>";
  harness.WriteSettings(damaged);
  ProgramProcess& player = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning()) << player.Output();
  player.Terminate();
  ASSERT_EQ(player.WaitForExit(), 0);
  // Set aside before anything could write over it; the start-up's later saves meet no file.
  EXPECT_THAT(harness.Messages(), ElementsAre("Cant load Tunesorter.conf"));
  EXPECT_EQ(harness.ReadFile("Tunesorter.conf.damaged").value_or(""), damaged);
  // The file written at shutdown carries defaults, such as the Steampunk colour scheme.
  EXPECT_THAT(harness.ReadSettings().value_or(""),
              HasSubstr("<ColorScheme>Steampunk</ColorScheme>"));
}

TEST(Program, AnUnusableMailboxIsShownAndTheProgramEnds) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;  // given the region's /dev/shm path
  };
  const Case cases[] = {
      // A name the system refuses.
      {"invalid name", nullptr},
      {"a folder in its place",
       [](const std::string& APath) { std::filesystem::create_directory(APath); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness harness;
    StartOptions options;
    // This is the default region path. In the invalid-name case the environment variable below
    // replaces the name with one that contains a slash.
    std::string region = "/dev/shm/" + harness.MailboxName();
    if (c.spoil) {
      c.spoil(region);
    } else {
      options.Environment["TUNESORTER_SHM_NAME"] = "no/such/name";
    }
    harness.WriteSettings("<Settings><General><MainPath>/kept</MainPath></General></Settings>");
    ProgramProcess& player = harness.Start(options);
    // A failed region ends the program with code 1, within 30 seconds.
    EXPECT_EQ(player.WaitForExit(30000), 1) << player.Output();
    EXPECT_THAT(harness.Messages(),
                ElementsAre("Fatal error. Can`t create memory file. App are going shutdown"));
    EXPECT_EQ(harness.ReadSettings().value_or(""),
              "<Settings><General><MainPath>/kept</MainPath></General></Settings>")
        << "nothing was loaded, so nothing is written";
    // The folder made in /dev/shm lies outside the harness folder, so it is removed here.
    if (c.spoil) std::filesystem::remove(region);
  }
}

// Starts at the same instant: the mailbox's lock decides before anything else is done, the
// others hand over their argument and end with code 0, and exactly one player remains.
TEST(Program, OfSimultaneousStartsExactlyOneRemains) {
  // One harness serves all 20 rounds. Each round ends by terminating its winner, so the next round
  // starts with no running instance.
  ProgramHarness harness;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<ProgramProcess*> players;
    for (int i = 0; i < 4; ++i) {
      StartOptions options;
      // Odd-numbered starts carry an argument and even ones none, so losers of both kinds must end
      // with code 0.
      if (i % 2 == 1) options.Arguments = {"/music/start " + std::to_string(i)};
      players.push_back(&harness.Start(options));
    }
    // Every loser ends by itself; the winner runs on.
    std::vector<bool> ended(players.size(), false);
    int handedOver = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop polls every 20 ms. WaitForExit(0) yields a code only once a process has ended, and
    // the loop stops when three losers have ended or 60 seconds pass.
    while (handedOver < 3 && std::chrono::steady_clock::now() < deadline) {
      for (size_t i = 0; i < players.size(); ++i) {
        if (ended[i]) continue;
        if (const std::optional<int> code = players[i]->WaitForExit(0)) {
          ended[i] = true;
          EXPECT_EQ(*code, 0) << players[i]->Output();
          ++handedOver;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(handedOver, 3);
    ProgramProcess* winner = nullptr;
    // Three of the four ended, so at most one is still running, and that one is the winner.
    for (ProgramProcess* player : players)
      if (player->Running()) winner = player;
    ASSERT_NE(winner, nullptr);
    // The winner has to be fully up before it is terminated, so that its shutdown runs completely.
    ASSERT_TRUE(harness.WaitUntilRunning()) << winner->Output();
    winner->Terminate();
    ASSERT_EQ(winner->WaitForExit(), 0) << winner->Output();
  }
}

TEST(Program, LeftoversOfASelfUpdateAreDeletedAtStart) {
  ProgramHarness harness;
  // Two files stand in for what a self-update leaves in the Update folder.
  harness.WriteFile("Update/TunesorterSetup", "old setup");
  harness.WriteFile("Update/readme.txt", "old");
  ProgramProcess& player = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning()) << player.Output();
  EXPECT_FALSE(harness.ReadFile("Update/TunesorterSetup"));
  EXPECT_FALSE(harness.ReadFile("Update/readme.txt"));
  // Only the folder's contents are deleted; the Update folder itself stays as a directory.
  EXPECT_TRUE(std::filesystem::is_directory(harness.PathOf("Update")));
  player.Terminate();
  EXPECT_EQ(player.WaitForExit(), 0);
}

}  // namespace
}  // namespace tunesorter::test
