// The real executable playing and sorting: a folder opened at start-up plays, the corner
// commands move or copy the playing file, next and previous wrap around, and the settings
// written at exit name the current composition. The player is watched from outside: through
// the settings file (the current composition is saved each time one is mounted, everything at
// exit), through the files on disk, and through the main window's current-time label.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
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

// Last: it brings Xlib, whose macros (None, Bool, Status) would clash with the headers above.
#include "support/XTestPointer.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using tunesorter::testing::WriteSineWav;

constexpr int kWindowWidth = 820;  // the main window's client width
// The main window's current-time label while playing (the play state moves the time line 20
// pixels down).
constexpr TRect kCurrentTime{254, 334 + 20 + 5, 44, 20};

// A setting's bytes: the element's text with its entities resolved, percent-decoded when it is
// marked escaped (the settings file's form of text XML cannot hold); empty when missing.
std::string DecodedSetting(const std::string& AText, const std::string& AName) {
  std::smatch match;
  const std::regex element("<" + AName + "( escaped=\"percent\")?>([^<]*)</" + AName + ">");
  if (!std::regex_search(AText, match, element)) return {};
  std::string text = match[2].str();
  for (const auto& [entity, character] :
       {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
    text = std::regex_replace(text, std::regex(entity), character);
  if (!match[1].matched) return text;
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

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

  // Waits until the current-time label of the main window has changed twice. It shows whole
  // seconds, so the playing composition has then played a second at least (the first change
  // may be the label going back to the start of a newly mounted composition).
  bool WaitForASecondPlayed() {
    Window window = 0;
    if (!WaitFor([&] { return (window = fScreen.FindWindow("Tunesorter", kWindowWidth)) != 0; }))
      return false;
    const auto look = [&] {
      const auto place = fScreen.Place(window);
      if (!place) return std::vector<unsigned long>();
      return fScreen.Pixels(place->first + kCurrentTime.X, place->second + kCurrentTime.Y,
                            kCurrentTime.Width, kCurrentTime.Height);
    };
    std::vector<unsigned long> shown;
    if (!WaitFor([&] { return !(shown = look()).empty(); })) return false;
    for (int change = 0; change < 2; ++change) {
      const bool changed = WaitFor([&] {
        std::vector<unsigned long> now = look();
        if (now.empty() || now == shown) return false;
        shown = std::move(now);
        return true;
      });
      if (!changed) return false;
    }
    return true;
  }

  void Stop(ProgramProcess& APlayer) {
    APlayer.Terminate();
    EXPECT_EQ(APlayer.WaitForExit(), 0) << APlayer.Output();
    EXPECT_THAT(fHarness.Messages(), IsEmpty());
  }

  ProgramHarness fHarness;
  Pointer fScreen;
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

  ASSERT_TRUE(WaitForASecondPlayed()) << "the time shown did not advance";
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
  // A second more of playing: neither a move of the file nor a next composition came.
  ASSERT_TRUE(WaitForASecondPlayed()) << "the time shown did not advance";
  EXPECT_TRUE(fs::exists(first));
  EXPECT_EQ(Setting(fHarness, "Composition"), first);
  Stop(player);
  EXPECT_EQ(Setting(fHarness, "Composition"), first);
  EXPECT_GT(std::stoll(Setting(fHarness, "CurrentTime")), 5000000);
}

// The settings file's escaped form of APath as element text: its bytes below 0x20 or above
// 0x7F, "%" and spaces as %XX, and the XML markup characters as entities.
std::string Escaped(const std::string& APath) {
  std::string out;
  for (const unsigned char c : APath) {
    if (c == '&' || c == '<' || c == '>') {
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
    } else if (c < 0x20 || c >= 0x80 || c == '%' || c == ' ') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Replaced(std::string AText, const std::string& AOld, const std::string& ANew) {
  const size_t at = AText.find(AOld);
  if (at != std::string::npos) AText.replace(at, AOld.size(), ANew);
  return AText;
}

// Names holding ESC, 0x01, a byte that is not UTF-8 and "]]>" go through the walk, the play
// list file, playing, a copy into a corner folder with such a name, and the settings written at
// exit; the next start reads them back byte for byte, and every corner folder survives.
TEST_F(PlayerProgramTest, OddNamesSurviveARestartByteForByte) {
  const std::string main = fs::weakly_canonical(fHarness.Folder() + "../odd \x1b[0m]]>").string();
  const std::set<std::string> files = {main + "/a\x01" "b.wav", main + "/caf\xE9]]>.wav"};
  for (const std::string& file : files) WriteSineWav(file, 30);
  const std::string corner = fTarget + "/corner \x1b\x01\xE9]]>";
  fs::create_directories(corner);
  std::string xml = SettingsXml({.MainPath = "MAIN", .CopyMode = 1, .TopLeft = "CORNER"});
  xml = Replaced(xml, "<MainPath>MAIN</MainPath>",
                 "<MainPath escaped=\"percent\">" + Escaped(main) + "</MainPath>");
  xml = Replaced(xml, "<TopLeft>CORNER</TopLeft>",
                 "<TopLeft escaped=\"percent\">" + Escaped(corner) + "</TopLeft>");
  xml = Replaced(xml, "<SetNumber4/>", "<SetNumber4><BottomRight>/br4</BottomRight></SetNumber4>");
  fHarness.WriteSettings(xml);
  const auto saved = [this](const std::string& AName) {
    return DecodedSetting(fHarness.ReadSettings().value_or(""), AName);
  };

  ProgramProcess& player = Start();
  std::string first;
  ASSERT_TRUE(WaitFor([&] {
    first = saved("Composition");
    return files.count(first) == 1;
  })) << player.Output();
  fHarness.WriteCommand(12);  // copy the playing file into the odd corner folder
  const std::string copy = corner + "/" + fs::path(first).filename().string();
  EXPECT_TRUE(WaitFor([&] {
    std::error_code error;
    return fs::file_size(copy, error) == fs::file_size(first);
  })) << player.Output();
  Stop(player);
  const std::string atFirstExit = fHarness.ReadSettings().value_or("");

  Stop(Start());
  const std::string atSecondExit = fHarness.ReadSettings().value_or("");
  EXPECT_EQ(saved("MainPath"), main);
  EXPECT_EQ(saved("Composition"), first);
  EXPECT_EQ(saved("TopLeft"), corner);
  EXPECT_EQ(saved("BottomRight"), "/br4");
  EXPECT_EQ(saved("CopyMode"), "1");
  const std::regex position("<CurrentTime>[^<]*</CurrentTime>");
  EXPECT_EQ(std::regex_replace(atSecondExit, position, ""),
            std::regex_replace(atFirstExit, position, ""))
      << "the second start writes back what the first one wrote";
  EXPECT_FALSE(fs::exists(fHarness.PathOf("Tunesorter.conf.damaged")));
}

// A burst of corner commands in copy mode queues one copy after another; a SIGTERM drops those
// that have not started, lets the one under way finish, and the player ends.
TEST_F(PlayerProgramTest, AtCloseQueuedCopiesAreDroppedAndTheOneUnderWayFinishes) {
  const std::string big = fs::weakly_canonical(fHarness.Folder() + "../big").string();
  WriteSineWav(big + "/long.wav", 1200);  // about 19 MB: each copy takes a while
  fHarness.WriteSettings(Settings(big, 1, fTarget));
  ProgramProcess& player = Start();
  ASSERT_NE(WaitForNewComposition(fHarness, ""), "") << player.Output();
  const auto copies = [this] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fTarget))
      if (entry.path().extension() == ".wav") ++count;
    return count;
  };
  constexpr int kBurst = 40;
  for (int i = 0; i < kBurst; ++i) {
    fHarness.WriteCommand(12);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));  // the catcher reads each one
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int beforeClose = copies();
  player.Terminate();
  ASSERT_EQ(player.WaitForExit(), 0) << player.Output();
  const int afterClose = copies();
  // The copy under way, and one that may have finished between the count and the signal.
  EXPECT_LE(afterClose - beforeClose, 2) << beforeClose << " before the close";
  EXPECT_LT(afterClose, kBurst);
  EXPECT_THAT(fHarness.Messages(), IsEmpty());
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
