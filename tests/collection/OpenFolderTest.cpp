// Opening folders and single files, the back button, the openers of the start-up, the drop and
// a second start's hand-over, on the main window's layout with a real composition.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "collection/OpenFolder.h"
#include "collection/PlayList.h"
#include "interaction/ControlsCollection.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "playback/Composition.h"
#include "playback/PlayControl.h"
#include "support/PlayerWindow.h"
#include "support/SineWave.h"

namespace tunesorter::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

constexpr int64_t kSecond = kTicksPerSecond;

class OpenFolderTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    SetMessageHook([this](const std::string& AText) { fMessages.push_back(AText); });
  }
  void TearDown() override {
    SetMessageHook(nullptr);
    TControlFunctions::SetLeaveOnlyDuplicatesHook(nullptr);
    PlayerWindowTest::TearDown();
  }

  // A folder of long compositions (they do not end while a test runs).
  std::vector<std::string> MakeFolder(const std::string& AName, std::vector<std::string> AFiles) {
    std::vector<std::string> paths;
    for (const std::string& file : AFiles) {
      paths.push_back((Folder(AName) / file).string());
      WriteSineWav(paths.back(), 30);
    }
    return paths;
  }

  std::vector<std::string> PlayListNames() {
    std::vector<std::string> names;
    for (const TMP3Tag& entry : TPlayList::Items()) names.push_back(entry.FileName);
    return names;
  }

  // Waits until AFile is loaded, the composition plays and its mount has ended (an opening
  // asked for while a mount is under way waits for it and returns at once).
  bool WaitUntilPlaying(const std::string& AFile) {
    return WaitUntil([&] {
      return Composition->FileName() == AFile && Composition->PlayState() == psPlay &&
             TFunctions::MountPipelinesRunning() == 0;
    });
  }

  bool BackButtonMarked() {
    return TControlsCollection::IsEffectEnabled(TControlsCollection::BackToLastMainPathButton(),
                                                TControlsCollection::geMark);
  }

  // The back button's mark is changed by a highlight worker that queues the change to the main
  // thread: it shows once the main thread has served that change, which the opening itself
  // need not have done.
  bool WaitUntilBackButtonMarked(bool AMarked) {
    return WaitUntil([&] { return BackButtonMarked() == AMarked; });
  }

  std::string SettingsText() {
    std::ifstream in(Folder() / "Tunesorter.conf");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<std::string> fMessages;
};

TEST_F(OpenFolderTest, FolderOpenedByTheUserPlaysItsFirstEntryFromTheStart) {
  const std::vector<std::string> files = MakeFolder("music", {"a.wav", "b.wav", "c.wav"});
  AppState.iCurrentTime = 12 * kSecond;  // a saved position of another composition
  AppState.sComposition = files[1];

  PlayControlDropDetected(Folder("music").string());

  EXPECT_THAT(PlayListNames(), UnorderedElementsAreArray(files));
  EXPECT_EQ(AppState.sMainPath, Folder("music").string());
  EXPECT_EQ(AppState.sComposition, TPlayList::GetFirstComposition());
  EXPECT_EQ(GetPlayState(), psPlay);
  ASSERT_TRUE(WaitUntilPlaying(TPlayList::GetFirstComposition()));
  EXPECT_LT(Composition->CurrentTime(), 5 * kSecond);
  EXPECT_TRUE(fs::exists(Folder("music") / kPlayListFileName));
  EXPECT_THAT(SettingsText(), HasSubstr(Folder("music").string()));
  EXPECT_THAT(fMessages, IsEmpty());
}

TEST_F(OpenFolderTest, StartUpResumesTheSavedCompositionAtTheSavedTime) {
  const std::vector<std::string> files = MakeFolder("music", {"a.wav", "b.wav", "c.wav"});
  AppState.sMainPath = Folder("music").string();
  // Pick a composition that is not the first, so the first entry cannot pass by chance.
  TControlFunctions::OpenFolderFinal(AppState.sMainPath, false);
  const std::string saved = TPlayList::Items().back().FileName;
  AppState.sComposition = saved;
  AppState.iCurrentTime = 12 * kSecond;

  OpenMainPathAtStartUp("");

  ASSERT_TRUE(WaitUntilPlaying(saved));
  EXPECT_GE(Composition->CurrentTime(), 12 * kSecond);
  EXPECT_EQ(AppState.sComposition, saved);
}

TEST_F(OpenFolderTest, SavedCompositionThatVanishedGivesWayToTheFirstEntry) {
  const std::vector<std::string> files = MakeFolder("music", {"a.wav", "b.wav"});
  const std::string gone = (Folder("music") / "gone.wav").string();
  AppState.sMainPath = Folder("music").string();
  AppState.sComposition = gone;
  AppState.iCurrentTime = 12 * kSecond;

  OpenMainPathAtStartUp("");

  const std::string first = TPlayList::GetFirstComposition();
  EXPECT_EQ(AppState.sComposition, first);
  ASSERT_TRUE(WaitUntilPlaying(first));
  EXPECT_LT(Composition->CurrentTime(), 5 * kSecond);
}

TEST_F(OpenFolderTest, StartUpLeavesAMissingMainPathAndItsSavedCompositionAlone) {
  AppState.sMainPath = (Folder() / "unmounted").string();
  AppState.sComposition = (Folder() / "unmounted" / "a.wav").string();
  AppState.iCurrentTime = 12 * kSecond;

  OpenMainPathAtStartUp("");

  EXPECT_EQ(AppState.sMainPath, (Folder() / "unmounted").string());
  EXPECT_EQ(AppState.sComposition, (Folder() / "unmounted" / "a.wav").string());
  EXPECT_EQ(AppState.iCurrentTime, 12 * kSecond);
  EXPECT_THAT(PlayListNames(), IsEmpty());
  EXPECT_EQ(GetPlayState(), psStop);
}

TEST_F(OpenFolderTest, FolderWithoutSupportedFilesLeavesAnEmptyListAndDeletesItsHiddenFiles) {
  const std::string only = MakeFolder("music", {"a.wav"})[0];
  TControlFunctions::OpenFolder(Folder("music").string(), paNoChange, {}, false);
  ASSERT_TRUE(WaitUntilPlaying(only));
  std::ofstream(Folder("music") / kHashFileName) << "cache";
  std::ofstream(Folder("music") / "notes.txt") << "not audio";
  FinishWorkers();
  fs::remove(only);

  TControlFunctions::OpenFolder(Folder("music").string(), paNoChange, {}, false);

  EXPECT_THAT(PlayListNames(), IsEmpty());
  EXPECT_FALSE(fs::exists(Folder("music") / kPlayListFileName));
  EXPECT_FALSE(fs::exists(Folder("music") / kHashFileName));
  EXPECT_EQ(GetPlayState(), psStop);
  EXPECT_EQ(AppState.sComposition, "");
  EXPECT_EQ(Composition->FileName(), "");
}

TEST_F(OpenFolderTest, SingleFileIsAOneEntryListAndTheBackButtonReturnsToTheFolder) {
  const std::vector<std::string> files = MakeFolder("music", {"a.wav", "b.wav"});
  const std::string single = MakeFolder("elsewhere", {"single.wav"})[0];
  PlayControlDropDetected(Folder("music").string());
  ASSERT_TRUE(WaitUntilPlaying(AppState.sComposition));
  ASSERT_FALSE(BackButtonMarked());

  PlayControlDropDetected(single);

  ASSERT_EQ(TPlayList::Items().size(), 1u);
  EXPECT_EQ(TPlayList::Items()[0].FileName, single);
  EXPECT_EQ(TPlayList::Items()[0].Title, "single");  // the tag was read
  EXPECT_GT(TPlayList::Items()[0].FileSize, 0);
  EXPECT_EQ(AppState.sMainPath, "");
  EXPECT_EQ(AppState.sLastMainPath, Folder("music").string());
  EXPECT_TRUE(WaitUntilBackButtonMarked(true));
  EXPECT_THAT(SettingsText(), HasSubstr("<LastMainPath>" + Folder("music").string()));
  ASSERT_TRUE(WaitUntilPlaying(single));

  // Back: the folder again, the last main path forgotten.
  BackToLastMainPathClickDetected();

  EXPECT_THAT(PlayListNames(), UnorderedElementsAreArray(files));
  EXPECT_EQ(AppState.sMainPath, Folder("music").string());
  EXPECT_EQ(AppState.sLastMainPath, "");
  EXPECT_TRUE(WaitUntilBackButtonMarked(false));
  EXPECT_TRUE(WaitUntilPlaying(TPlayList::GetFirstComposition()));
}

TEST_F(OpenFolderTest, BackWithoutALastMainPathKeepsThePlayingComposition) {
  MakeFolder("music", {"a.wav", "b.wav"});
  PlayControlDropDetected(Folder("music").string());
  const std::string playing = AppState.sComposition;
  ASSERT_TRUE(WaitUntilPlaying(playing));
  const std::vector<std::string> before = PlayListNames();

  BackToLastMainPathClickDetected();
  FinishWorkers();

  EXPECT_EQ(AppState.sComposition, playing);
  EXPECT_EQ(PlayListNames(), before);
  EXPECT_EQ(GetPlayState(), psPlay);
  EXPECT_EQ(Composition->FileName(), playing);
  EXPECT_EQ(Composition->PlayState(), psPlay);
}

TEST_F(OpenFolderTest, PathsThatCannotBeOpenedStopWithAnEmptyList) {
  const std::string text = (Folder("files") / "notes.txt").string();
  std::ofstream(text) << "not audio";
  const std::string upper = CopyFixture("tone.mp3", Folder("files"), "TONE.MP3");
  struct Case {
    std::string path;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {text, {"File " + text + " not supported"}},
      // The extension is compared as written.
      {upper, {"File " + upper + " not supported"}},
      {(Folder() / "missing").string(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MakeFolder("music", {"a.wav"});
    PlayControlDropDetected(Folder("music").string());
    ASSERT_TRUE(WaitUntilPlaying(AppState.sComposition));
    fMessages.clear();

    PlayControlDropDetected(c.path);

    EXPECT_EQ(fMessages, c.messages);
    EXPECT_THAT(PlayListNames(), IsEmpty());
    EXPECT_EQ(GetPlayState(), psStop);
    EXPECT_EQ(AppState.sComposition, "");
    FinishWorkers();
    EXPECT_EQ(Composition->FileName(), "");
  }
}

TEST_F(OpenFolderTest, StartUpArgumentOpensAFolderOrAFileOrStartsAComposition) {
  const std::vector<std::string> main = MakeFolder("main", {"a.wav", "b.wav"});
  const std::vector<std::string> other = MakeFolder("other", {"x.wav", "y.wav"});
  const std::string text = (Folder("other") / "notes.txt").string();
  std::ofstream(text) << "not audio";
  const auto startUp = [&](const std::string& AArgument) {
    FinishWorkers();
    AppState.sMainPath = Folder("main").string();
    AppState.sLastMainPath = "/last";
    AppState.sComposition = main[0];
    AppState.iCurrentTime = 12 * kSecond;
    OpenMainPathAtStartUp(AArgument);
  };

  // A folder: the new main path from its first entry; the way back is reset.
  startUp(Folder("other").string());
  EXPECT_EQ(AppState.sMainPath, Folder("other").string());
  EXPECT_EQ(AppState.sLastMainPath, "");
  EXPECT_TRUE(WaitUntilPlaying(TPlayList::GetFirstComposition()));
  EXPECT_LT(Composition->CurrentTime(), 5 * kSecond);

  // A composition of the saved main path other than the saved one: from its beginning.
  startUp(main[1]);
  EXPECT_EQ(AppState.sMainPath, Folder("main").string());
  EXPECT_EQ(AppState.sLastMainPath, "/last");
  EXPECT_TRUE(WaitUntilPlaying(main[1]));
  EXPECT_LT(Composition->CurrentTime(), 5 * kSecond);

  // The saved composition itself: at the saved time.
  startUp(main[0]);
  EXPECT_TRUE(WaitUntilPlaying(main[0]));
  EXPECT_GE(Composition->CurrentTime(), 12 * kSecond);

  // An audio file outside the main path: opened on its own.
  startUp(other[0]);
  EXPECT_THAT(PlayListNames(), ElementsAre(other[0]));
  EXPECT_EQ(AppState.sLastMainPath, Folder("main").string());
  EXPECT_TRUE(WaitUntilPlaying(other[0]));

  // Something that cannot be played: the saved main path as without an argument.
  startUp(text);
  EXPECT_THAT(PlayListNames(), UnorderedElementsAreArray(main));
  EXPECT_TRUE(WaitUntilPlaying(main[0]));
  EXPECT_THAT(fMessages, IsEmpty());
}

TEST_F(OpenFolderTest, DuplicateModeReducesTheCurrentListAndSwitchingOffRebuildsIt) {
  const std::vector<std::string> files = MakeFolder("music", {"a.wav", "b.wav", "c.wav"});
  PlayControlDropDetected(Folder("music").string());
  const std::string playing = AppState.sComposition;
  ASSERT_TRUE(WaitUntilPlaying(playing));
  std::string extra = MakeFolder("music", {"new.wav"})[0];
  int reductions = 0;
  TControlFunctions::SetLeaveOnlyDuplicatesHook([&] {
    ++reductions;
    // The list is not rebuilt from disk before the reduction: the new file is not in it.
    EXPECT_EQ(TPlayList::Items().size(), files.size());
    auto& items = TPlayList::Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TMP3Tag& e) { return e.FileName != playing; }),
                items.end());
  });

  TControlFunctions::OpenFolder(AppState.sMainPath, paNoChange, AppState.sComposition, true);

  EXPECT_EQ(reductions, 1);
  EXPECT_TRUE(AppState.bDuplicateModeOn);
  EXPECT_THAT(PlayListNames(), ElementsAre(playing));
  EXPECT_TRUE(WaitUntilPlaying(playing));

  TControlFunctions::OpenFolder(AppState.sMainPath, paNoChange, AppState.sComposition, false);

  EXPECT_EQ(reductions, 1);
  EXPECT_FALSE(AppState.bDuplicateModeOn);
  std::vector<std::string> all = files;
  all.push_back(extra);
  EXPECT_THAT(PlayListNames(), UnorderedElementsAreArray(all));
  EXPECT_EQ(AppState.sComposition, playing);
  EXPECT_TRUE(WaitUntilPlaying(playing));
}

TEST_F(OpenFolderTest, HandOverOpensFoldersPlaysListedFilesAndOpensOtherFiles) {
  const std::vector<std::string> main = MakeFolder("main", {"a.wav", "b.wav"});
  const std::vector<std::string> other = MakeFolder("other", {"x.wav"});
  PlayControlDropDetected(Folder("main").string());
  const std::string first = AppState.sComposition;
  ASSERT_TRUE(WaitUntilPlaying(first));
  const std::string second = first == main[0] ? main[1] : main[0];

  // A file of the play list: played, the list stays.
  HandOverDetected(second);
  EXPECT_TRUE(WaitUntilPlaying(second));
  EXPECT_THAT(PlayListNames(), UnorderedElementsAreArray(main));
  EXPECT_EQ(AppState.sMainPath, Folder("main").string());

  // Nothing to open: no change.
  HandOverDetected((Folder() / "missing.wav").string());
  HandOverDetected("");
  FinishWorkers();
  EXPECT_EQ(AppState.sComposition, second);
  EXPECT_THAT(PlayListNames(), UnorderedElementsAreArray(main));

  // Another audio file: opened on its own.
  HandOverDetected(other[0]);
  EXPECT_THAT(PlayListNames(), ElementsAre(other[0]));
  EXPECT_TRUE(WaitUntilPlaying(other[0]));

  // A folder: the new main path.
  HandOverDetected(Folder("main").string());
  EXPECT_EQ(AppState.sMainPath, Folder("main").string());
  EXPECT_TRUE(WaitUntilPlaying(TPlayList::GetFirstComposition()));
}

TEST_F(OpenFolderTest, DropOfASymbolicLinkOpensItsTarget) {
  const std::vector<std::string> files = MakeFolder("music", {"a.wav"});
  const fs::path link = Folder() / "link";
  fs::create_directory_symlink(Folder("music"), link);

  PlayControlDropDetected(link.string());

  EXPECT_EQ(AppState.sMainPath, fs::canonical(Folder("music")).string());
  EXPECT_THAT(PlayListNames(), ElementsAre(fs::canonical(files[0]).string()));
}

}  // namespace
}  // namespace tunesorter::testing
