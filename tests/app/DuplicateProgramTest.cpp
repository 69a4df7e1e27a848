// The real executable in duplicate mode: on a folder of eight files holding two groups of
// copies, the duplicate-mode command leaves only the five copies, next walks them in
// fingerprint order, and the command again brings all eight back. The fingerprint cache is
// listed once in the folder's ".hidden". The player is watched through its settings file (the
// current composition is saved each time one is mounted) and the files of the folder.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayerSettings.h"
#include "collection/FileFingerprint.h"
#include "collection/HashFile.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using tunesorter::testing::WriteSineWav;

constexpr int kDuplicateModeCommand = 24;
constexpr int kNextCommand = 2;

std::string ReadText(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DuplicateProgramTest, CommandLeavesTheCopiesInFingerprintOrderAndBringsAllBack) {
  ProgramHarness harness;
  const std::string music = fs::weakly_canonical(harness.Folder() + "../music").string();
  // Two groups of copies (three and two, in different folders) and three files without one.
  std::vector<std::string> copies;
  const auto copy = [&](const std::string& AFrom, const std::string& ATo) {
    fs::create_directories(fs::path(ATo).parent_path());
    fs::copy_file(AFrom, ATo);
    copies.push_back(ATo);
  };
  WriteSineWav(music + "/low.wav", 30, 330.0);
  copies.push_back(music + "/low.wav");
  copy(music + "/low.wav", music + "/again/low copy.wav");
  copy(music + "/low.wav", music + "/again/deeper/low 2.wav");
  WriteSineWav(music + "/high.wav", 30, 880.0);
  copies.push_back(music + "/high.wav");
  copy(music + "/high.wav", music + "/again/high copy.wav");
  const std::vector<std::string> singles = {music + "/single a.wav", music + "/single b.wav",
                                            music + "/again/single c.wav"};
  for (size_t i = 0; i < singles.size(); ++i)
    WriteSineWav(singles[i], 30, 500.0 + 40.0 * static_cast<double>(i));

  // Start with a file that has no copy: duplicate mode then starts at the first entry.
  PlayerSettings values;
  values.MainPath = music;
  std::string settings = SettingsXml(values);
  const std::string empty = "<Composition/>";
  settings.replace(settings.find(empty), empty.size(),
                   "<Composition>" + singles[0] + "</Composition>");
  harness.WriteSettings(settings);
  StartOptions options;
  options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
  ProgramProcess& player = harness.Start(options);
  ASSERT_TRUE(harness.WaitUntilRunning()) << player.Output();
  ASSERT_TRUE(WaitFor([&] { return Setting(harness, "Composition") == singles[0]; }))
      << player.Output();

  // Duplicate mode: next walks the five copies in the order of their fingerprints and comes
  // back to the first.
  harness.WriteCommand(kDuplicateModeCommand);
  std::vector<std::string> seen{WaitForNewComposition(harness, singles[0])};
  for (int step = 0; step < 5; ++step) {
    harness.WriteCommand(kNextCommand);
    seen.push_back(WaitForNewComposition(harness, seen.back()));
  }
  EXPECT_EQ(seen[5], seen[0]);
  seen.pop_back();
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
            std::set<std::string>(copies.begin(), copies.end()));
  std::vector<std::string> hashes;
  for (const std::string& file : seen) hashes.push_back(GetFileFingerprint(file));
  EXPECT_TRUE(std::is_sorted(hashes.begin(), hashes.end()));
  EXPECT_NE(hashes.front(), hashes.back());

  // Off again: the whole folder is back, next visits all eight. The re-opening keeps the
  // composition; it is seen having begun when it saves the settings (a new file replaces the
  // old one), and a command sent after that takes its turn after it.
  const auto settingsFile = [&] {
    struct stat st {};
    stat(harness.PathOf("Tunesorter.conf").c_str(), &st);
    return std::pair{st.st_ino, st.st_mtim.tv_nsec};
  };
  const auto before = settingsFile();
  harness.WriteCommand(kDuplicateModeCommand);
  ASSERT_TRUE(WaitFor([&] { return settingsFile() != before; }));
  std::vector<std::string> all{seen[0]};
  for (int step = 0; step < 8; ++step) {
    harness.WriteCommand(kNextCommand);
    all.push_back(WaitForNewComposition(harness, all.back()));
  }
  EXPECT_EQ(all[8], all[0]);
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 8u);

  player.Terminate();
  EXPECT_EQ(player.WaitForExit(), 0) << player.Output();
  EXPECT_THAT(harness.Messages(), IsEmpty());

  // The cache holds all eight with their fingerprints and is listed hidden once.
  std::vector<THashRecord> records;
  EXPECT_TRUE(DecodeHashFile(ReadText(music + "/Tunesorter.hfp"), records));
  EXPECT_EQ(records.size(), 8u);
  for (const THashRecord& record : records)
    EXPECT_EQ(record.Hash, GetFileFingerprint(record.FileName)) << record.FileName;
  std::istringstream hidden(ReadText(music + "/.hidden"));
  int listed = 0;
  for (std::string line; std::getline(hidden, line);) listed += line == "Tunesorter.hfp" ? 1 : 0;
  EXPECT_EQ(listed, 1);
}

}  // namespace
}  // namespace tunesorter::test
