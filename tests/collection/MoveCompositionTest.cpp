// Sorting the current composition into a corner's folder: moving, copying and marking, the
// outcome of each edge case, and the safety of the user's files when the file system refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "collection/DeleteCompositionFromPlaylistThread.h"
#include "collection/MoveComposition.h"
#include "framework/Exceptions.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "playback/PlayControlFixture.h"
#include "playback/Voice.h"
#include "support/FileSizeLimit.h"
#include "views/BaseForm.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using namespace TControlFunctions;

// Expected tone sequences, compared whole against Tones(): the first numbers of the refused run
// fall from 1000 to 200 in five short steps, marking rises from 600 to 1000 and unmarking falls
// back from 1000 to 600.
const std::vector<TTone> kRefusedTones = {{1000, 50}, {800, 50}, {600, 50}, {400, 50}, {200, 50}};
const std::vector<TTone> kMarkedTones = {{600, 200}, {800, 200}, {1000, 200}};
const std::vector<TTone> kUnMarkedTones = {{1000, 200}, {800, 200}, {600, 200}};

// The names are sorted so that comparisons with an expected vector do not depend on the order in
// which the directory iterator returns entries.
std::vector<std::string> FolderNames(const fs::path& AFolder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(AFolder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test starts from a play-control fixture in which only the top-left corner of set 0 points
// at a folder, the corner folder.
class MoveCompositionTest : public testing::PlayControlFixture {
 protected:
  void SetUp() override {
    PlayControlFixture::SetUp();
    // The fixture's bytes are read once, before any test moves or copies them, so every later
    // check compares the destination and the source against the untouched original.
    fOriginal = ReadFile(Fixture("tone.mp3"));
    // Only the top-left path of set 0 is set here, so the top-right corner stays without a folder
    // unless a test gives it one.
    SetsOfPaths[0].sTopLeftPath = Corner().string();
  }
  void TearDown() override {
    PlayControlFixture::TearDown();
    // The error_code overload is used so that a failed removal of the /dev/shm folder cannot throw
    // during teardown.
    std::error_code error;
    // The /dev/shm folder lies outside the fixture's folders, so it is removed here by hand.
    if (!fShm.empty()) fs::remove_all(fShm, error);
  }

  fs::path Corner() { return Folder("corner"); }
  ui::Control* TopLeft() { return TControlsCollection::TopLeftArea(); }
  ui::Control* TopRight() { return TControlsCollection::TopRightArea(); }

  // A folder on /dev/shm, or empty when /dev/shm is missing or on the test folder's file system.
  fs::path ShmFolder() {
    struct stat shm {
    }, disk{};
    // Both stat calls must succeed; otherwise the empty path tells the caller to skip its
    // cross-file-system case.
    if (stat("/dev/shm", &shm) != 0 || stat(Music().c_str(), &disk) != 0) return {};
    // With the same device number a move would stay on one file system, so the cross-file-system
    // path would not be exercised.
    if (shm.st_dev == disk.st_dev) return {};
    std::random_device random;
    // A random suffix keeps parallel runs out of each other's folder; the path is kept in fShm so
    // that TearDown can remove it.
    fShm = fs::path("/dev/shm") / ("tunesorter-move-" + std::to_string(random()));
    fs::create_directories(fShm);
    return fShm;
  }

  // Runs the corner action and waits for its pipeline.
  void ClickCorner(ui::Control* ACorner) {
    TargetClickDetected(ACorner);
    // Waiting for the pipelines lets the checks see the finished move, copy or mark rather than a
    // step in progress.
    WaitForPipelines();
  }

  std::string fOriginal;
  fs::path fShm;
};

TEST_F(MoveCompositionTest, GetTargetFolderFollowsTheCornerAndTheActiveSet) {
  // Set 2 is made the active one so that the expected folders can only come from it, not from set
  // 0 that SetUp filled.
  SetsOfPaths[2] = {"/tl", "/tr", "/bl", "/br"};
  AppState.btSetOfPathNumber = 2;
  struct TCase {
    ui::Control* Control;
    const char* Expected;
  };
  const TCase cases[] = {
      {TControlsCollection::TopLeftArea(), "/tl"},
      {TControlsCollection::TopRightArea(), "/tr"},
      {TControlsCollection::BottomLeftArea(), "/bl"},
      {TControlsCollection::BottomRightArea(), "/br"},
      {TControlsCollection::PlayButton(), ""},
      {nullptr, ""},
  };
  // A control that is not a corner, and a null control, both give an empty folder.
  for (const TCase& c : cases) EXPECT_EQ(GetTargetFolder(c.Control), c.Expected);
  // An index beyond the sets of paths yields no folder instead of reading outside them.
  AppState.btSetOfPathNumber = 7;  // a damaged setting
  EXPECT_EQ(GetTargetFolder(TControlsCollection::TopLeftArea()), "");
}

TEST_F(MoveCompositionTest, MoveModeTakesAFreeNameAndMountsTheNextComposition) {
  const std::vector<std::string> files = MakePlayList({"Song.mp3", "b.mp3", "c.mp3"});
  // A file already named Song.mp3 in the corner forces the move to take the next free name,
  // Song(1).mp3, and leaves the other file as it was.
  std::ofstream(Corner() / "Song.mp3") << "someone else's song";
  AppState.btCopyMode = kCopyModeMove;
  Start(files[0], psPlay);

  ClickCorner(TopLeft());
  EXPECT_FALSE(fs::exists(files[0]));
  EXPECT_EQ(ReadFile((Corner() / "Song(1).mp3").string()), fOriginal);
  EXPECT_EQ(ReadFile((Corner() / "Song.mp3").string()), "someone else's song");
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"b.mp3", "c.mp3"}));
  EXPECT_EQ(Composition->FileName(), files[1]);
  EXPECT_EQ(AppState.sComposition, files[1]);
  EXPECT_EQ(GetPlayState(), psPlay);
  EXPECT_EQ(Composition->PlayState(), psPlay);
  // The settings text must name the new composition, so the saved state follows the move.
  EXPECT_NE(SettingsText().find(files[1]), std::string::npos);
}

TEST_F(MoveCompositionTest, CopyModeCopiesAndKeepsTheCurrentCompositionWhereItWas) {
  for (TPlayState state : {psPause, psPlay}) {
    TPlayList::Clear();
    // The first pass leaves a.mp3 in the corner, so the folder is removed and made again before
    // the second pass.
    fs::remove_all(Corner());
    Corner();  // made again
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
    AppState.btCopyMode = kCopyModeCopy;
    // The composition starts at 6000000, so the checks below can tell a restart from a kept
    // position.
    Start(files[0], state, 6000000);

    ClickCorner(TopLeft());
    EXPECT_EQ(ReadFile((Corner() / "a.mp3").string()), fOriginal) << int(state);
    EXPECT_EQ(ReadFile(files[0]), fOriginal);
    EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(Composition->FileName(), files[0]);
    EXPECT_EQ(GetPlayState(), state);
    EXPECT_EQ(Composition->PlayState(), state);
    // Not started again: the position is where the copy found it (or later while playing).
    EXPECT_GE(Composition->CurrentTime(), 5500000) << int(state);
    // While paused the position must not have advanced, so it stays within 500000 of the start;
    // while playing only the lower bound applies.
    if (state == psPause) {
      EXPECT_LE(Composition->CurrentTime(), 6500000);
    }
  }
}

TEST_F(MoveCompositionTest, RefusalsDoNothingToTheFiles) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  struct TCase {
    const char* Name;
    uint8_t Mode;
    bool Corner;  // the top-left corner (with a folder) or the top-right one (without)
    bool Loaded;
    bool GotoNext;
    TMoveCompositoinResult Expected;
    std::vector<TTone> Tones;
  };
  // Copy mode off refuses silently; a corner without a folder refuses with the refused tones;
  // nothing loaded, or Next with no marked corner, does nothing and reports mrNone.
  const TCase cases[] = {
      {"copy mode off", kCopyModeOff, true, true, false, mrCantExecute, {}},
      {"corner without folder", kCopyModeMove, false, true, false, mrCantExecute, kRefusedTones},
      {"nothing loaded", kCopyModeMove, true, false, false, mrNone, {}},
      {"next without a marked corner", kCopyModeMove, true, true, true, mrNone, {}},
  };
  for (const TCase& c : cases) {
    AppState.btCopyMode = c.Mode;
    if (c.Loaded)
      Start(files[0], psPlay);
    else
      TSetStateThread::SetState(psStop, true);
    // Tones are cleared before each call so that Tones() holds only what this call played.
    ClearTones();
    EXPECT_EQ(
        MoveComposition(c.GotoNext ? nullptr : (c.Corner ? TopLeft() : TopRight()), c.GotoNext),
        c.Expected)
        << c.Name;
    EXPECT_EQ(Tones(), c.Tones) << c.Name;
    // Every case must leave the corner empty and the source, list and play state as they were.
    EXPECT_TRUE(fs::is_empty(Corner())) << c.Name;
    EXPECT_EQ(ReadFile(files[0]), fOriginal) << c.Name;
    EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"})) << c.Name;
    EXPECT_EQ(GetPlayState(), c.Loaded ? psPlay : psStop) << c.Name;
  }
}

TEST_F(MoveCompositionTest, MarkUnmarkAndMoveTheMark) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  SetsOfPaths[0].sTopRightPath = Folder("right").string();
  AppState.btCopyMode = kCopyModeMove;
  AppState.bMarkModeOn = true;
  AppState.bAppVisible = false;  // the prompts sound only while rolled down
  Start(files[0], psPlay);

  struct TStep {
    ui::Control* Corner;
    ui::Control* Marked;
    std::vector<TTone> Tones;
  };
  // Clicking a corner marks it, clicking the marked corner again unmarks it, and clicking another
  // corner moves the mark there, each with its own tones.
  const TStep steps[] = {
      {TopLeft(), TopLeft(), kMarkedTones},
      {TopLeft(), nullptr, kUnMarkedTones},
      {TopLeft(), TopLeft(), kMarkedTones},
      {TopRight(), TopRight(), kMarkedTones},
  };
  for (const TStep& step : steps) {
    ClearTones();
    ClickCorner(step.Corner);
    // The marked control is polled with WaitUntil, so a mark that is applied after ClickCorner
    // returns is still seen.
    EXPECT_TRUE(WaitUntil([&step] { return GetMarkedLeafControl() == step.Marked; }))
        << step.Corner->Name();
    EXPECT_EQ(Tones(), step.Tones) << step.Corner->Name();
  }
  // Marking moves nothing and keeps the composition.
  EXPECT_TRUE(fs::is_empty(Corner()));
  EXPECT_EQ(Composition->FileName(), files[0]);
  EXPECT_EQ(GetPlayState(), psPlay);
}

TEST_F(MoveCompositionTest, MarkWithAnEmptyPlayListOrWithoutFolderIsRefused) {
  AppState.bMarkModeOn = true;
  // With an empty play list the mark is refused without any tone.
  EXPECT_EQ(MoveComposition(TopLeft(), false), mrCantExecute);  // empty play list, no prompt
  EXPECT_EQ(Tones(), std::vector<TTone>{});
  MakePlayList({"a.mp3"});
  // With an entry in the list, the top-right corner, which has no folder, is refused with the
  // refused tones.
  EXPECT_EQ(MoveComposition(TopRight(), false), mrCantExecute);
  EXPECT_EQ(Tones(), kRefusedTones);
}

TEST_F(MoveCompositionTest, MarkedCornerTakesTheCompositionOnNext) {
  // Both modes are run: a move removes the source and its entry, a copy keeps both.
  for (uint8_t mode : {kCopyModeMove, kCopyModeCopy}) {
    TPlayList::Clear();
    fs::remove_all(Corner());
    Corner();  // made again
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
    AppState.btCopyMode = mode;
    AppState.bMarkModeOn = true;
    Start(files[0], psPlay);
    ClickCorner(TopLeft());
    ASSERT_TRUE(WaitUntil([this] { return GetMarkedLeafControl() == TopLeft(); }));

    // Next with a marked corner sends the current composition to that corner before the next one
    // is mounted.
    NextTrackClickDetected();
    WaitForPipelines();
    EXPECT_EQ(ReadFile((Corner() / "a.mp3").string()), fOriginal) << int(mode);
    EXPECT_EQ(fs::exists(files[0]), mode == kCopyModeCopy);
    EXPECT_EQ(PlayListNames(), mode == kCopyModeMove
                                   ? (std::vector<std::string>{"b.mp3", "c.mp3"})
                                   : (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(Composition->FileName(), files[1]);
    EXPECT_EQ(GetPlayState(), psPlay);
    // The corner that took the composition is unmarked.
    EXPECT_TRUE(WaitUntil([] { return GetMarkedLeafControl() == nullptr; })) << int(mode);
  }
}

TEST_F(MoveCompositionTest, MovingTheLastEntryStopsAndCleansUpWhenNothingIsLeft) {
  for (bool otherFileLeft : {false, true}) {
    TPlayList::Clear();
    fs::remove_all(Corner());
    Corner();  // made again
    // The music folder is emptied so that only the files made in this pass decide whether the
    // stored files are kept.
    fs::remove_all(Music());
    const std::vector<std::string> files = MakePlayList({"a.mp3"});
    // Stored play-list and hash files stand in the folder; they must be deleted only when no
    // supported file is left.
    for (const char* name : {kPlayListFileName, kHashFileName})
      std::ofstream(Music() / name) << "stored";
    // A flac file in a subfolder counts as a file left, so the stored files must then survive.
    if (otherFileLeft) CopyFixture("tone.flac", Music() / "sub", "x.flac");
    AppState.btCopyMode = kCopyModeMove;
    Start(files[0], psPlay);

    ClickCorner(TopLeft());
    EXPECT_EQ(ReadFile((Corner() / "a.mp3").string()), fOriginal);
    EXPECT_TRUE(TPlayList::Items().empty());
    EXPECT_EQ(GetPlayState(), psStop);
    EXPECT_EQ(Composition->FileName(), "");
    EXPECT_EQ(AppState.sComposition, "");
    // With the state stopped, the window is expected to render the pause state.
    EXPECT_EQ(Window().fRenderedState, psPause);
    EXPECT_EQ(fs::exists(Music() / kPlayListFileName), otherFileLeft) << otherFileLeft;
    EXPECT_EQ(fs::exists(Music() / kHashFileName), otherFileLeft) << otherFileLeft;
  }
}

// With all 254 names taken there is no free name: the operation is refused, nothing is
// replaced and the source stays where it is, playing.
TEST_F(MoveCompositionTest, AllNamesTakenFailsAndKeepsBothFiles) {
  // The base name and a(1) to a(253) fill all 254 names the move could choose from.
  std::ofstream(Corner() / "a.mp3") << "taken";
  for (int k = 1; k <= 253; ++k)
    std::ofstream(Corner() / ("a(" + std::to_string(k) + ").mp3")) << "taken " << k;
  for (uint8_t mode : {kCopyModeMove, kCopyModeCopy}) {
    TPlayList::Clear();
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
    AppState.btCopyMode = mode;
    Start(files[0], psPlay);
    ClearTones();

    EXPECT_EQ(MoveComposition(TopLeft(), false), mrFail) << int(mode);
    EXPECT_EQ(Tones(), kRefusedTones);
    EXPECT_EQ(ReadFile(files[0]), fOriginal);
    EXPECT_EQ(ReadFile((Corner() / "a.mp3").string()), "taken");
    for (int k = 1; k <= 253; ++k)
      ASSERT_EQ(ReadFile((Corner() / ("a(" + std::to_string(k) + ").mp3")).string()),
                "taken " + std::to_string(k));
    // Still exactly 254 files: neither mode added or replaced one.
    EXPECT_EQ(FolderNames(Corner()).size(), 254u);
    EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(Composition->FileName(), files[0]);
    EXPECT_EQ(GetPlayState(), psPlay);
  }
}

// The whole pipeline after a refused move: no next composition, the corner's failure shown.
TEST_F(MoveCompositionTest, FailedMoveKeepsPlayingTheSameComposition) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  // A folder that does not exist makes the move fail, so the refused tones sound and the next
  // composition is not mounted.
  SetsOfPaths[0].sTopLeftPath = (Corner() / "missing" / "folder").string();
  AppState.btCopyMode = kCopyModeMove;
  Start(files[0], psPlay);
  ClearTones();
  ClickCorner(TopLeft());
  EXPECT_EQ(Tones(), kRefusedTones);
  EXPECT_EQ(ReadFile(files[0]), fOriginal);
  EXPECT_EQ(Composition->FileName(), files[0]);
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
  EXPECT_EQ(GetPlayState(), psPlay);
}

TEST_F(MoveCompositionTest, MoveAcrossFileSystemsLeavesExactlyOneCompleteCopy) {
  const fs::path shm = ShmFolder();
  if (shm.empty()) GTEST_SKIP() << "/dev/shm is missing or on the same file system as the tests";
  const std::string source = CopyFixture("tone.mp3", shm, "a.mp3");
  // The source lies outside the music folder, so its entry is put into the list directly rather
  // than by MakePlayList.
  TPlayList::Items().push_back(NewMP3Tag(source));
  AppState.btCopyMode = kCopyModeMove;
  Start(source, psPlay);

  EXPECT_EQ(MoveComposition(TopLeft(), false), mrMoved);
  EXPECT_FALSE(fs::exists(source));
  // Exactly one file in the corner and none at the source: the move across file systems neither
  // duplicated nor lost it.
  EXPECT_EQ(FolderNames(Corner()), std::vector<std::string>{"a.mp3"});
  EXPECT_EQ(ReadFile((Corner() / "a.mp3").string()), fOriginal);
  EXPECT_TRUE(TPlayList::Items().empty());
}

// An error after the file has moved (here: the play-list window fails to remove the row) goes
// to the caller, but the play state is restored first and the file exists exactly once.
TEST_F(MoveCompositionTest, AnErrorAfterTheMoveStillRestoresThePlayState) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  AppState.btCopyMode = kCopyModeMove;
  Start(files[0], psPlay);
  ui::Control* corner = TopLeft();  // of the main window, found before the other one exists
  auto playList = std::make_unique<TBaseForm>();
  playList->SetName(TControlsCollection::kPlayListWindowName);
  // The handler throws after the file has already moved, which is the error the caller must
  // receive.
  SetDeleteCompositionRowHandler(
      [](const std::string&) { throw Exception("the row could not be removed"); });
  EXPECT_THROW(MoveComposition(corner, false), Exception);
  // The handler is cleared and the form destroyed before the checks, so a failing check cannot
  // leave them for later tests.
  SetDeleteCompositionRowHandler(nullptr);
  playList.reset();

  EXPECT_EQ(GetPlayState(), psPlay);
  EXPECT_EQ(Composition->PlayState(), psPlay);
  EXPECT_FALSE(fs::exists(files[0]));
  EXPECT_EQ(FolderNames(Corner()), std::vector<std::string>{"a.mp3"});
  EXPECT_EQ(ReadFile((Corner() / "a.mp3").string()), fOriginal);
  // The list entry is gone even though removing its row threw.
  EXPECT_EQ(PlayListNames(), std::vector<std::string>{"b.mp3"});
}

// A write that fails part way (the file-size limit stands for a full disk) leaves no partial
// destination, and the source is untouched, for a copy and for a move across file systems.
TEST_F(MoveCompositionTest, FailingPartWayLeavesNoPartialDestination) {
  // The copy case needs no /dev/shm; the two /dev/shm cases are skipped one by one when it is not
  // usable.
  const fs::path shm = ShmFolder();
  struct TCase {
    const char* Name;
    uint8_t Mode;
    bool FromShm;
  };
  const TCase cases[] = {
      {"copy", kCopyModeCopy, false},
      {"copy from /dev/shm", kCopyModeCopy, true},
      {"move from /dev/shm", kCopyModeMove, true},
  };
  for (const TCase& c : cases) {
    if (c.FromShm && shm.empty()) {
      std::printf("skipped \"%s\": /dev/shm is missing or on the tests' file system\n", c.Name);
      continue;
    }
    TPlayList::Clear();
    const std::string source = CopyFixture("tone.mp3", c.FromShm ? shm : Music(), "a.mp3");
    TPlayList::Items().push_back(NewMP3Tag(source));
    AppState.btCopyMode = c.Mode;
    Start(source, psPlay);
    // The fixture must be larger than the 4096-byte limit, or the write would not fail part way.
    ASSERT_GT(fOriginal.size(), 4096u);

    TMoveCompositoinResult result;
    {
      // The limit lives only inside this block, so the reads and checks below are not bound by it.
      testing::FileSizeLimit limit(4096);
      result = MoveComposition(TopLeft(), false);
    }
    EXPECT_EQ(result, mrFail) << c.Name;
    EXPECT_TRUE(fs::is_empty(Corner())) << c.Name;
    EXPECT_EQ(ReadFile(source), fOriginal) << c.Name;
    // After the failure the entry stays in the list and the composition keeps playing from the
    // source.
    EXPECT_EQ(TPlayList::Items().size(), 1u) << c.Name;
    EXPECT_EQ(Composition->FileName(), source) << c.Name;
    EXPECT_EQ(GetPlayState(), psPlay) << c.Name;
  }
}

}  // namespace
}  // namespace tunesorter
