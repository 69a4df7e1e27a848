// The real executable removes its "Open with" entries on the uninstall switch, as a first start
// and through a running instance.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ProgramHarness.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

const char* const kEntries[] = {"Tunesorter-folder.desktop", "Tunesorter-mp3.desktop",
                                "Tunesorter-wma.desktop", "Tunesorter-wav.desktop",
                                "Tunesorter-flac.desktop"};

// The entries in the harness's data folder, with a file of another program beside them.
void PlaceEntries(const ProgramHarness& AHarness) {
  const std::string folder = AHarness.DataFolder() + "applications/";
  fs::create_directories(folder);
  for (const char* name : kEntries) std::ofstream(folder + name) << "[Desktop Entry]\n";
  std::ofstream(folder + "other.desktop") << "[Desktop Entry]\n";
}

std::vector<std::string> EntriesLeft(const ProgramHarness& AHarness) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(AHarness.DataFolder() + "applications"))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(ShellEntriesProgram, TheUninstallSwitchOfAFirstStartRemovesTheEntriesAndEnds) {
  ProgramHarness harness;
  StartOptions options;
  options.Arguments = {"/uninstall"};
  options.WithDisplay = false;  // no window is opened
  PlaceEntries(harness);
  ProgramProcess& uninstall = harness.Start(options);
  EXPECT_EQ(uninstall.WaitForExit(10000), 0) << uninstall.Output();
  EXPECT_EQ(EntriesLeft(harness), std::vector<std::string>{"other.desktop"});
  EXPECT_FALSE(harness.ReadSettings()) << "no settings file";
  EXPECT_THAT(harness.Messages(), IsEmpty());
}

TEST(ShellEntriesProgram, TheUninstallSwitchOfASecondStartRemovesTheEntriesAndClosesThePlayer) {
  ProgramHarness harness;
  PlaceEntries(harness);
  ProgramProcess& player = harness.Start();
  ASSERT_TRUE(harness.WaitUntilRunning()) << player.Output();

  StartOptions second;
  second.Arguments = {"/uninstall"};
  second.WithDisplay = false;
  // The second start only hands the switch over: the running player removes the entries.
  second.Environment = {{"XDG_DATA_HOME", harness.DataFolder() + "elsewhere"}};
  ProgramProcess& uninstall = harness.Start(second);
  EXPECT_EQ(uninstall.WaitForExit(10000), 0) << uninstall.Output();
  EXPECT_EQ(player.WaitForExit(), 0) << player.Output();
  EXPECT_EQ(EntriesLeft(harness), std::vector<std::string>{"other.desktop"});
  EXPECT_TRUE(harness.ReadSettings()) << "the shutdown saves the settings";
  EXPECT_THAT(harness.Messages(), IsEmpty());
}

}  // namespace
}  // namespace tunesorter::test
