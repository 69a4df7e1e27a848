// The real executable undoing sorts: a corner command (code 12) moves the playing file, the
// undo command (code 31) puts it back and makes it the saved composition, also after the
// player has been closed and started again between the two.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"

namespace tunesorter::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using tunesorter::testing::WriteSineWav;

class UndoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fMusic = fs::weakly_canonical(fHarness.Folder() + "../music").string();
    fTarget = fs::weakly_canonical(fHarness.Folder() + "../target").string();
    fs::create_directories(fTarget);
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) WriteSineWav(fMusic + "/" + name, 30);
    fHarness.WriteSettings(SettingsXml({.MainPath = fMusic, .CopyMode = 2, .TopLeft = fTarget}));
  }

  ProgramProcess& Start() {
    StartOptions options;
    options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
    ProgramProcess& player = fHarness.Start(options);
    EXPECT_TRUE(fHarness.WaitUntilRunning()) << player.Output();
    return player;
  }

  void Stop(ProgramProcess& APlayer) {
    APlayer.Terminate();
    EXPECT_EQ(APlayer.WaitForExit(), 0) << APlayer.Output();
  }

  // Moves the playing file into the corner (code 12); returns its path and bytes before.
  std::string MoveThePlayingFile(const std::string& APlaying) {
    const std::string moved = fTarget + "/" + fs::path(APlaying).filename().string();
    fBytes = fs::file_size(APlaying);
    fHarness.WriteCommand(12);
    EXPECT_NE(WaitForNewComposition(fHarness, APlaying), "");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(moved) && !fs::exists(APlaying); }));
    return moved;
  }

  // Undoes (code 31) and waits until APath is back and is the saved composition.
  void UndoAndExpectBack(const std::string& APath, const std::string& AMoved) {
    fHarness.WriteCommand(31);
    EXPECT_TRUE(WaitFor([&] { return Setting(fHarness, "Composition") == APath; }))
        << Setting(fHarness, "Composition");
    ASSERT_TRUE(fs::exists(APath));
    EXPECT_EQ(fs::file_size(APath), fBytes);
    EXPECT_FALSE(fs::exists(AMoved));
  }

  ProgramHarness fHarness;
  std::string fMusic;
  std::string fTarget;
  uintmax_t fBytes = 0;
};

TEST_F(UndoProgramTest, CornerCommandThenUndoCommandPutsTheFileBackAlsoAfterARestart) {
  ProgramProcess& player = Start();
  const std::string first = WaitForNewComposition(fHarness, "");
  ASSERT_NE(first, "") << player.Output();

  std::string moved = MoveThePlayingFile(first);
  UndoAndExpectBack(first, moved);
  EXPECT_TRUE(fs::exists(fHarness.PathOf("Tunesorter.undo")));

  // Sorted again, the player closed and started again: the undo still knows the sort.
  moved = MoveThePlayingFile(first);
  Stop(player);
  ProgramProcess& again = Start();
  EXPECT_NE(WaitForNewComposition(fHarness, ""), "") << again.Output();
  UndoAndExpectBack(first, moved);
  Stop(again);
  EXPECT_EQ(Setting(fHarness, "Composition"), first);
  EXPECT_THAT(fHarness.Messages(), IsEmpty());
}

}  // namespace
}  // namespace tunesorter::test
