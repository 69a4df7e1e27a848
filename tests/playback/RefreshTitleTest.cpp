// The title refresh on the main window's labels: on the main thread, through the refresh
// worker and through a factory worker; and the time texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "collection/PlayList.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/Form.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "playback/RefreshTitleThread.h"
#include "playback/StringFunctions.h"
#include "views/MainFormLayout.h"

namespace tunesorter {
namespace {

// The second argument is 10'000'000 ticks a second. Minutes never roll over into hours: 3600 s
// gives "60:00" and 125 minutes give "125:00". A time of 200000 ticks is 0.02 s and shows as
// "00:00".
TEST(GetHumanTimeTest, MinutesAndSecondsOfAtLeastTwoDigits) {
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "00:00"},
      {200000, "00:00"},
      {10 * 10'000'000LL, "00:10"},
      {599'900'000, "00:59"},  // 59.99 s: seconds are cut, not rounded up
      {65 * 10'000'000LL, "01:05"},
      {619'000'000, "01:01"},  // 61.9 s
      {3600 * 10'000'000LL, "60:00"},
      {75 * 60 * 10'000'000LL, "75:00"},
      {125 * 60 * 10'000'000LL, "125:00"},
  };
  for (const auto& [time, text] : cases)
    EXPECT_EQ(TStringFunctions::GetHumanTime(time, 10'000'000), text) << time;
}

class RefreshTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fMain = std::make_unique<ui::Form>();
    MainFormLayout::Build(*fMain);
    TControlsCollection::Init();
    TControlsCollection::Bind(fMain.get());
    TPlayList::Init();
    TPlayList::Clear();
    // Label 34 gets the title and label 35 the file. They are seeded with old texts so each test
    // can tell whether a refresh changed them, and the handler records the tray hint the refresh
    // sends.
    SetTrayHintHandler([this](const std::string& AHint) { fTrayHint = AHint; });
    Label(34)->SetText("old title");
    Label(35)->SetText("old file");
    AppState.sMainPath.clear();
    AppState.sComposition.clear();
  }
  void TearDown() override {
    // The handler captures this, so it is cleared before the fixture goes away.
    SetTrayHintHandler(nullptr);
    FreeComposition();
    TPlayList::UnInit();
    TControlsCollection::Init();
    fMain.reset();
    AppState.sMainPath.clear();
    AppState.sComposition.clear();
  }
  ui::Label* Label(int ABlock) {
    return dynamic_cast<ui::Label*>(TControlsCollection::BlockToControl(ABlock));
  }
  std::string Duration() {
    return dynamic_cast<ui::Label*>(
               TControlsCollection::FindControlDeep(fMain.get(), "lblDurationCompositionTime"))
        ->Text();
  }
  void MountFixture(const std::string& AName) {
    // The fake sink lets the composition be mounted without an audio device.
    SetDefaultAudioSink("fakesink sync=true");
    CreateComposition();
    // The fixture folder is found through the TS_SOURCE_DIR environment variable.
    const std::string file = std::string(std::getenv("TS_SOURCE_DIR")) + "/tests/fixtures/" + AName;
    ASSERT_TRUE(TMediaController::MountComposition(Composition, file, 200000, 1.0f));
    AppState.sComposition = file;
    TMP3Tag entry;
    entry.FileName = file;
    entry.Title = "Sine \xC3\xA0 440";  // a with grave
    // The refresh finds the title through the play list entry with the same file name, so the
    // entry carries the title.
    TPlayList::Items().push_back(entry);
  }

  std::unique_ptr<ui::Form> fMain;
  std::string fTrayHint;
};

// The three ways of refreshing, each run to completion on the main thread.
const std::vector<std::pair<const char*, std::function<void()>>>& Ways() {
  static const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"main thread", [] { RefreshTitleNow(); }},
      {"refresh thread",
       [] {
         TRefreshTitleThread::RefreshTitle();
         // Runs the work the refresh thread queued for the main thread, so the labels are set
         // before the checks.
         MainThread::CheckSynchronize();
       }},
      {"factory worker",
       [] {
         TThreadFactory factory;
         RefreshTitleAsync(factory);
         // The predicate never becomes true, so the main thread is served until the limit runs
         // out, giving the worker time to finish and hand over its texts.
         MainThread::ServeUntil([] { return false; }, 300, 10);
       }},
  };
  return ways;
}

TEST_F(RefreshTitleTest, WithNoCompositionTheFileLabelKeepsItsTextAndTheDurationIsZero) {
  AppState.sMainPath = "/music";
  for (const auto& [way, refresh] : Ways()) {
    SCOPED_TRACE(way);
    Label(34)->SetText("old title");
    refresh();
    // With a main path but no composition, the title label is reset to an empty title, the file
    // label keeps its text, and the tray hint joins the two empty texts with "\n\r".
    EXPECT_EQ(Label(34)->Text(), "Title: ");
    EXPECT_EQ(Label(35)->Text(), "old file");
    EXPECT_EQ(Duration(), "00:00");
    EXPECT_EQ(fTrayHint, "Title: \n\rFile: ");
  }
}

TEST_F(RefreshTitleTest, MountedCompositionShowsItsTitleFileAndDuration) {
  AppState.sMainPath = "/music";
  MountFixture("tone.wav");
  for (const auto& [way, refresh] : Ways()) {
    SCOPED_TRACE(way);
    Label(34)->SetText("old title");
    Label(35)->SetText("old file");
    fTrayHint.clear();
    refresh();
    EXPECT_EQ(Label(34)->Text(), "Title: Sine \xC3\xA0 440");
    EXPECT_EQ(Label(34)->Hint(), Label(34)->Text());
    EXPECT_EQ(Label(35)->Text(), "File: " + AppState.sComposition);
    EXPECT_EQ(Label(35)->Hint(), Label(35)->Text());
    // The wav fixture lasts about two seconds; seconds are cut, not rounded.
    EXPECT_EQ(Duration(), "00:02");
    EXPECT_EQ(fTrayHint, Label(34)->Text() + "\n\r" + Label(35)->Text());
  }
  // After every way has run, no refresh thread is left registered.
  EXPECT_EQ(TRefreshTitleThread::Current(), nullptr);
}

TEST_F(RefreshTitleTest, WithoutAMainPathTheTitleLabelIsLeftAlone) {
  MountFixture("tone.flac");
  for (const auto& [way, refresh] : Ways()) {
    SCOPED_TRACE(way);
    Label(35)->SetText("old file");
    refresh();
    // Without a main path the title label keeps its old text, yet the tray hint still carries the
    // title from the play list.
    EXPECT_EQ(Label(34)->Text(), "old title");
    EXPECT_EQ(Label(35)->Text(), "File: " + AppState.sComposition);
    EXPECT_EQ(fTrayHint, "Title: Sine \xC3\xA0 440\n\rFile: " + AppState.sComposition);
  }
}

}  // namespace
}  // namespace tunesorter
