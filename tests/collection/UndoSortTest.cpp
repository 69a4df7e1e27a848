// Undoing sorts: a moved file comes back byte for byte under its old name (or a free one) at its
// old place in the play list and plays; a copy is deleted only while unchanged; undos go back
// in reverse order; what cannot be undone is told and dropped; and undos racing corner clicks
// leave every file whole in exactly one place.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandTable.h"
#include "app/Commands.h"
#include "collection/UndoJournal.h"
#include "collection/UndoSort.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "platform/MessageBox.h"
#include "playback/PlayControlFixture.h"
#include "playback/Voice.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

class UndoSortTest : public testing::PlayControlFixture {
 protected:
  void SetUp() override {
    PlayControlFixture::SetUp();
    fOriginal = ReadFile(Fixture("tone.mp3"));
    SetsOfPaths[0].sTopLeftPath = Corner().string();
    SetMessageHook([this](const std::string& AText) { fMessages.push_back(AText); });
  }
  void TearDown() override {
    SetMessageHook(nullptr);
    PlayControlFixture::TearDown();
  }

  fs::path Corner() { return Folder("corner"); }
  // For the next case of a table: no files, no play list, no journal, no messages.
  void StartAfresh() {
    TPlayList::Clear();
    fs::remove_all(Music());
    fs::remove_all(Corner());
    Corner();  // made again
    fs::remove(TUndoJournal::FilePath());
    fMessages.clear();
  }
  ui::Control* TopLeft() { return TControlsCollection::TopLeftArea(); }

  void ClickCorner() {
    TargetClickDetected(TopLeft());
    WaitForPipelines();
  }
  // Runs the undo and waits for it; the messages it queued are shown (into fMessages).
  void Undo() {
    UndoLastSortDetected();
    WaitForPipelines();
    MainThread::CheckSynchronize();
  }
  std::string Current() { return Composition->FileName(); }

  std::string fOriginal;
  std::vector<std::string> fMessages;
};

TEST_F(UndoSortTest, AMovedFileComesBackUnderItsOldOrAFreeNameAtItsPlaceAndPlays) {
  struct TCase {
    const char* Name;
    bool CornerHoldsTheName;  // the move wrote "b(1).mp3"
    bool OldNameTakenNow;     // another "b.mp3" arrived in the old folder meanwhile
    const char* Restored;
  };
  const TCase cases[] = {
      {"plain", false, false, "b.mp3"},
      {"the corner held the name", true, false, "b.mp3"},
      {"the old name is taken now", false, true, "b(1).mp3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartAfresh();
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
    if (c.CornerHoldsTheName) std::ofstream(Corner() / "b.mp3") << "someone else's song";
    AppState.btCopyMode = kCopyModeMove;
    Start(files[1], psPause, 6000000);
    ClickCorner();
    const fs::path moved = Corner() / (c.CornerHoldsTheName ? "b(1).mp3" : "b.mp3");
    ASSERT_TRUE(fs::exists(moved));
    ASSERT_EQ(Current(), files[2]);
    if (c.OldNameTakenNow) std::ofstream(files[1]) << "a newcomer";

    AppState.bAppVisible = false;  // the prompt sounds while rolled down
    Undo();
    AppState.bAppVisible = true;
    const std::string restored = (Music() / c.Restored).string();
    EXPECT_EQ(ReadFile(restored), fOriginal);
    EXPECT_FALSE(fs::exists(moved));
    if (c.CornerHoldsTheName) {
      EXPECT_EQ(ReadFile((Corner() / "b.mp3").string()), "someone else's song");
    }
    if (c.OldNameTakenNow) {
      EXPECT_EQ(ReadFile(files[1]), "a newcomer");
    }
    EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", c.Restored, "c.mp3"}));
    // The current composition, playing from its start, and saved as the composition.
    EXPECT_EQ(Current(), restored);
    EXPECT_EQ(AppState.sComposition, restored);
    EXPECT_EQ(GetPlayState(), psPlay);
    EXPECT_EQ(Composition->PlayState(), psPlay);
    EXPECT_LT(Composition->CurrentTime(), 5000000);
    EXPECT_NE(SettingsText().find("<Composition>" + restored + "</Composition>"),
              std::string::npos);
    EXPECT_EQ(VoicePlayer->FileName(), VoicePromptFolder() + "Accessories/VoiceSupport/Undone.mp3");
    EXPECT_TRUE(fMessages.empty()) << fMessages.front();
    EXPECT_FALSE(TUndoJournal::HasPending());
    ASSERT_EQ(TUndoJournal::Actions().size(), 1u);
    EXPECT_TRUE(TUndoJournal::Actions()[0].bUndone);
  }
}

TEST_F(UndoSortTest, ACopyIsDeletedOnlyWhileUnchanged) {
  struct TCase {
    const char* Name;
    std::function<void(const fs::path& ACopy)> Change;
    bool Deleted;
  };
  const TCase cases[] = {
      {"unchanged", [](const fs::path&) {}, true},
      {"other bytes of the same size and time",
       [](const fs::path& ACopy) {
         const auto time = fs::last_write_time(ACopy);
         std::string bytes = ReadFile(ACopy.string());
         bytes[bytes.size() / 2] ^= 0x55;
         std::ofstream(ACopy, std::ios::binary | std::ios::trunc) << bytes;
         fs::last_write_time(ACopy, time);
       },
       false},
      {"a longer file", [](const fs::path& ACopy) { std::ofstream(ACopy, std::ios::app) << "x"; },
       false},
      {"written again with the same bytes",
       [](const fs::path& ACopy) {
         fs::last_write_time(ACopy, fs::last_write_time(ACopy) + std::chrono::seconds(3));
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartAfresh();
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
    AppState.btCopyMode = kCopyModeCopy;
    Start(files[0], psPlay);
    ClickCorner();
    const fs::path copy = Corner() / "a.mp3";
    ASSERT_TRUE(fs::exists(copy));
    c.Change(copy);

    Undo();
    EXPECT_EQ(fs::exists(copy), !c.Deleted);
    EXPECT_EQ(ReadFile(files[0]), fOriginal);
    EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(Current(), files[0]);
    const std::vector<std::string> told =
        c.Deleted ? std::vector<std::string>{} : std::vector{UndoCopyKeptMessage(copy.string())};
    EXPECT_EQ(fMessages, told);
    // Either way the action is done with: the next undo would take the one before it.
    EXPECT_FALSE(TUndoJournal::HasPending());
  }
}

TEST_F(UndoSortTest, TwoMovesComeBackInReverseOrderAlsoByTheMailboxCode) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
  AppState.btCopyMode = kCopyModeMove;
  Start(files[0], psPlay);
  ClickCorner();
  ClickCorner();
  ASSERT_EQ(PlayListNames(), (std::vector<std::string>{"c.mp3"}));

  // Code 31 from the parameter catcher's thread.
  RegisterCommands();
  StartCommands();
  std::thread catcher([] { DispatchCommand("31", ""); });
  catcher.join();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(files[1]); }));
  WaitForPipelines();
  StopCommands();
  ClearCommands();
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"b.mp3", "c.mp3"}));
  EXPECT_EQ(Current(), files[1]);
  EXPECT_TRUE(fs::exists(Corner() / "a.mp3"));

  Undo();
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(Current(), files[0]);
  EXPECT_TRUE(fs::is_empty(Corner()));
  for (const std::string& file : files) EXPECT_EQ(ReadFile(file), fOriginal) << file;

  // Nothing is left to undo: nothing happens, and the player says so.
  Undo();
  EXPECT_EQ(fMessages, (std::vector<std::string>{kUndoNothingMessage}));
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(Current(), files[0]);
}

TEST_F(UndoSortTest, AMarkModeTransferIsUndoneAndAGoneResultIsDroppedWithAMessage) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
  AppState.btCopyMode = kCopyModeMove;
  AppState.bMarkModeOn = true;
  Start(files[0], psPlay);
  ClickCorner();
  ASSERT_TRUE(WaitUntil([this] { return TControlFunctions::GetMarkedLeafControl() == TopLeft(); }));
  NextTrackClickDetected();  // sends a.mp3 to the marked corner
  WaitForPipelines();
  ClickCorner();  // marks the corner again
  ASSERT_TRUE(WaitUntil([this] { return TControlFunctions::GetMarkedLeafControl() == TopLeft(); }));
  NextTrackClickDetected();  // and b.mp3
  WaitForPipelines();
  ASSERT_EQ(PlayListNames(), (std::vector<std::string>{"c.mp3"}));

  fs::remove(Corner() / "b.mp3");  // the user deleted the second one by hand
  Undo();
  EXPECT_EQ(fMessages, (std::vector<std::string>{UndoGoneMessage((Corner() / "b.mp3").string())}));
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"c.mp3"}));

  Undo();  // takes the one before
  EXPECT_EQ(ReadFile(files[0]), fOriginal);
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "c.mp3"}));
  EXPECT_EQ(Current(), files[0]);
  EXPECT_EQ(fMessages.size(), 1u);
}

TEST_F(UndoSortTest, UndosRacingCornerClicksLeaveEveryFileWholeInExactlyOnePlace) {
  const std::vector<std::string> names = {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"};
  MakePlayList(names);
  AppState.btCopyMode = kCopyModeMove;
  Start(TPlayList::Items()[0].FileName, psPlay);
  // Clicks and undos asked for back to back, without waiting: each takes its turn.
  for (int round = 0; round < 6; ++round) {
    TargetClickDetected(TopLeft());
    if (round % 2 == 0) UndoLastSortDetected();
    TargetClickDetected(TopLeft());
    UndoLastSortDetected();
  }
  WaitForPipelines();
  MainThread::CheckSynchronize();
  std::vector<std::string> found;
  for (const fs::path& folder : {Music(), Corner()})
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() == "Tunesorter.mtf" || entry.path().filename() == ".hidden")
        continue;
      found.push_back(entry.path().filename().string());
      EXPECT_EQ(ReadFile(entry.path().string()), fOriginal) << entry.path();
    }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, names);
  // The play list names each file of the music folder once.
  std::vector<std::string> listed = PlayListNames();
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> inMusic;
  for (const auto& entry : fs::directory_iterator(Music()))
    if (entry.path().extension() == ".mp3") inMusic.push_back(entry.path().filename().string());
  std::sort(inMusic.begin(), inMusic.end());
  EXPECT_EQ(listed, inMusic);
}

}  // namespace
}  // namespace tunesorter
