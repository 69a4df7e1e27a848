// The volume: steps, mute and unmute with the save, the queued update on the main thread with
// its caret and sound picture, and the position set from the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "app/Settings.h"
#include "framework/Exceptions.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "playback/Volume.h"
#include "support/PlayerWindow.h"
#include "views/ColorScheme.h"

namespace tunesorter {
namespace {

// Each test runs in a player window whose sound and mute pictures are two filled pictures of
// different colours, so the sound button's cache key shows which one it holds.
class VolumeTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    SchemePictures.MainSound = ui::Picture::Filled(4, 4, ui::Color(0xFF00FF00));
    SchemePictures.MainMute = ui::Picture::Filled(4, 4, ui::Color(0xFFFF0000));
  }
  void TearDown() override {
    PlayerWindowTest::TearDown();
    // The pictures are reset only after the base tear-down has closed the window.
    SchemePictures = TSchemePictures{};
  }

  // Ends the volume workers and runs what they queued.
  void Settle() {
    // The workers are finished before the queue is run; in the other order an update a worker
    // queues late would not run until the next synchronisation.
    FinishWorkers();
    MainThread::CheckSynchronize();
  }

  // 0 when the sound button is not a ui::Shape.
  uint64_t SoundPicture() {
    auto* sound = dynamic_cast<ui::Shape*>(TControlsCollection::SoundButton());
    return sound ? sound->FillPicture().CacheKey() : 0;
  }
  // The caret's centre, compared with the bar's ends: the left end for 0 and the right end for the
  // maximum.
  float VolumeCaretCentre() {
    ui::Control* caret = TControlsCollection::VolumeCaret();
    return caret->X() + caret->Width() / 2;
  }
  float VolumeBarX() { return TControlsCollection::VolumeBar()->X(); }
  float VolumeBarWidth() { return TControlsCollection::VolumeBar()->Width(); }

  std::string SettingsText() {
    std::ifstream file(SettingsFilePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

// A step is 0.1 and the result stays between 0 and the bar's maximum; a step down that gives less
// than 0.1 goes to 0, as with 0.15, which gives 0.05 and then 0.
TEST_F(VolumeTest, StepsStayBetweenZeroAndTheMaximum) {
  struct Case {
    float Start;
    TVolumeStepDirection Direction;
    float Max;
    float Expected;
  };
  const std::vector<Case> cases = {
      {1.0f, sdUp, 1.0f, 1.0f},     // at the top it stays
      {0.95f, sdUp, 1.0f, 1.0f},    // a step past the top is cut to it
      {0.5f, sdUp, 0.5f, 0.5f},     // the maximum is the bar's, not 1.0
      {0.1f, sdDown, 1.0f, 0.0f},   // at the bottom step it goes silent
      {0.15f, sdDown, 1.0f, 0.0f},  // below 0.1 after the step gives 0
      {0.2f, sdDown, 1.0f, 0.1f},   // 0.2 - 0.1 is not below 0.1
      {0.0f, sdDown, 1.0f, 0.0f},  {0.0f, sdUp, 1.0f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Start << (c.Direction == sdUp ? " up" : " down"));
    AppState.sgVolume = c.Start;
    // The bar's maximum, which a step up is cut to.
    VolumeDrag.sgMaxVolume = c.Max;
    TControlFunctions::VolumeStep(c.Direction);
    // VolumeStep sets the application state at once, while the player's volume changes only when
    // the queued update runs in Settle.
    EXPECT_FLOAT_EQ(AppState.sgVolume, c.Expected);  // at once, before the update runs
    Settle();
    EXPECT_FLOAT_EQ(AppState.sgVolume, c.Expected);
    EXPECT_FLOAT_EQ(Composition->Volume(), c.Expected);
  }
}

TEST_F(VolumeTest, NineStepsUpFromTheDefaultReachExactlyOneAndTheRightEnd) {
  AppState.sgVolume = 0.1f;
  for (int step = 0; step < 9; ++step) TControlFunctions::VolumeStep(sdUp);
  // An exact comparison: nine steps of 0.1 from 0.1 must give exactly 1.0, not a float just below
  // it.
  EXPECT_EQ(AppState.sgVolume, 1.0f);
  Settle();
  EXPECT_EQ(AppState.sgVolume, 1.0f);
  EXPECT_EQ(Composition->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(VolumeCaretCentre(), VolumeBarX() + VolumeBarWidth());
  EXPECT_EQ(SoundPicture(), SchemePictures.MainSound.CacheKey());
}

TEST_F(VolumeTest, TheUpdateAskedForByAnotherThreadReachesTheWindow) {
  AppState.sgVolume = 0.1f;
  Composition->SetVolume(0.1f);
  std::atomic<bool> called{false};
  // The caller finds the active window through the main thread, which is served meanwhile.
  std::thread caller([&called] {
    SetVolumeValue(0.5f);
    called = true;
  });
  const bool returned = WaitUntil([&called] { return called.load(); });
  caller.join();
  ASSERT_TRUE(returned);
  // The volume is set by an update queued to the main thread, so it can arrive after the caller
  // has returned.
  ASSERT_TRUE(WaitUntil([] { return AppState.sgVolume == 0.5f; }));
  EXPECT_FLOAT_EQ(Composition->Volume(), 0.5f);
  EXPECT_FLOAT_EQ(VolumeCaretCentre(), VolumeBarX() + VolumeBarWidth() / 2);
  EXPECT_EQ(SoundPicture(), SchemePictures.MainSound.CacheKey());
}

TEST_F(VolumeTest, ZeroShowsTheMutePictureAndTheCaretAtTheLeftEnd) {
  SetVolumeValue(0.0f);
  Settle();
  EXPECT_EQ(SoundPicture(), SchemePictures.MainMute.CacheKey());
  EXPECT_FLOAT_EQ(VolumeCaretCentre(), VolumeBarX());
}

// Request numbers are handed out in rising order; an update carrying an older number than one
// already applied changes nothing.
TEST_F(VolumeTest, AnUpdateThatArrivesAfterALaterOneIsDropped) {
  const uint64_t first = volume_detail::NextVolumeRequest();
  const uint64_t second = volume_detail::NextVolumeRequest();
  volume_detail::ApplyVolumeUpdate(0.6f, second);
  volume_detail::ApplyVolumeUpdate(0.3f, first);
  EXPECT_FLOAT_EQ(AppState.sgVolume, 0.6f);
  EXPECT_FLOAT_EQ(Composition->Volume(), 0.6f);
  // In call order both run, and the later one stays.
  const uint64_t third = volume_detail::NextVolumeRequest();
  const uint64_t fourth = volume_detail::NextVolumeRequest();
  volume_detail::ApplyVolumeUpdate(0.2f, third);
  volume_detail::ApplyVolumeUpdate(0.7f, fourth);
  EXPECT_FLOAT_EQ(Composition->Volume(), 0.7f);
}

// Fifty up and thirty-five down, each step queuing its own update; whatever order they run in, the
// player ends at the last stepped volume.
TEST_F(VolumeTest, ManyQuickStepsLeaveThePlayerAtTheLastVolume) {
  AppState.sgVolume = 0.0f;
  for (int round = 0; round < 5; ++round) {
    for (int step = 0; step < 10; ++step) TControlFunctions::VolumeStep(sdUp);
    for (int step = 0; step < 7; ++step) TControlFunctions::VolumeStep(sdDown);
  }
  const float last = AppState.sgVolume;
  Settle();
  EXPECT_EQ(AppState.sgVolume, last);
  EXPECT_EQ(Composition->Volume(), last);
}

TEST_F(VolumeTest, AnErrorOfTheUpdateIsNamedAfterIt) {
  // With the window renamed, no window counts as active, and ApplyVolumeUpdate throws an Exception
  // whose message starts with SetVolumeValue.
  Window().SetName("notTheMainWindow");  // no active window any more
  try {
    volume_detail::ApplyVolumeUpdate(0.4f, volume_detail::NextVolumeRequest());
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "SetVolumeValue: Active form is nil");
  }
  // The name is restored so the tear-down finds the main window again.
  Window().SetName(TControlsCollection::kMainWindowName);
}

// The first click stores the volume in sgLastVolume, silences it and saves both values; the second
// brings back the stored one.
TEST_F(VolumeTest, MuteKeepsTheVolumeAndSavesAndUnmuteBringsItBack) {
  AppState.sgVolume = 0.4f;
  AppState.sgLastVolume = 0.0f;
  Composition->SetVolume(0.4f);

  SoundClickDetected();
  EXPECT_EQ(AppState.sgVolume, 0.0f);
  EXPECT_EQ(AppState.sgLastVolume, 0.4f);
  EXPECT_EQ(Composition->Volume(), 0.0f);
  const std::string saved = SettingsText();
  // VolumeToSettingsText gives the value as the settings file writes it.
  EXPECT_NE(saved.find(VolumeToSettingsText(0.0f)), std::string::npos) << saved;
  EXPECT_NE(saved.find(VolumeToSettingsText(0.4f)), std::string::npos) << saved;
  Settle();
  EXPECT_EQ(SoundPicture(), SchemePictures.MainMute.CacheKey());

  SoundClickDetected();
  EXPECT_EQ(AppState.sgVolume, 0.4f);
  EXPECT_EQ(Composition->Volume(), 0.4f);
  Settle();
  EXPECT_EQ(Composition->Volume(), 0.4f);
  EXPECT_EQ(SoundPicture(), SchemePictures.MainSound.CacheKey());
  // LoadSettings overwrites 0.9 with the saved 0.4, which shows the unmute was written to the
  // file.
  AppState.sgVolume = 0.9f;  // what the file holds, not what memory holds
  LoadSettings();
  EXPECT_EQ(AppState.sgVolume, 0.4f);
}

// With sgLastVolume 0, unmuting restores 0, so the mute picture stays.
TEST_F(VolumeTest, UnmuteWithNoRememberedVolumeStaysSilent) {
  AppState.sgVolume = 0.0f;
  AppState.sgLastVolume = 0.0f;
  Composition->SetVolume(0.0f);
  SoundClickDetected();
  EXPECT_EQ(AppState.sgVolume, 0.0f);
  Settle();
  EXPECT_EQ(AppState.sgVolume, 0.0f);
  EXPECT_EQ(Composition->Volume(), 0.0f);
  EXPECT_EQ(SoundPicture(), SchemePictures.MainMute.CacheKey());
}

// ShowSoundPicture reads AppState.sgVolume directly and needs no Settle.
TEST_F(VolumeTest, ShowSoundPictureFollowsTheVolume) {
  AppState.sgVolume = 0.3f;
  ShowSoundPicture();
  EXPECT_EQ(SoundPicture(), SchemePictures.MainSound.CacheKey());
  AppState.sgVolume = 0.0f;
  ShowSoundPicture();
  EXPECT_EQ(SoundPicture(), SchemePictures.MainMute.CacheKey());
}

// SetCurrentTimeValue sets the state's time, seeks the composition and places the caret and the
// label at once, without a tracker.
TEST_F(VolumeTest, SetCurrentTimeValuePlacesTheCaretAndTheLabel) {
  const std::string file = CopyFixture("tone.flac", Folder("music"), "a.flac");
  ASSERT_TRUE(TMediaController::MountComposition(Composition, file, kStartPosition, 0.1f));
  const int64_t duration = Composition->Duration();
  ASSERT_GT(duration, kTicksPerSecond);
  ui::Control* line = TControlsCollection::TimeLine();
  ui::Control* caret = TControlsCollection::TimeLineCaret();
  auto* label = dynamic_cast<ui::Label*>(TControlsCollection::CurrentTimeLabel());

  SetCurrentTimeValue(duration / 2);
  EXPECT_EQ(AppState.iCurrentTime, duration / 2);
  // The seek lands near the asked time, not exactly on it.
  EXPECT_NEAR(static_cast<double>(Composition->CurrentTime()), duration / 2.0, 1e5);
  EXPECT_NEAR(caret->X() + caret->Width() / 2, line->X() + line->Width() / 2, 0.01);
  // Half of the two-second tone is one second, which the label shows as "00:01".
  EXPECT_EQ(label->Text(), "00:01");

  SetCurrentTimeValue(0);
  // Time 0 puts the caret's centre on the line's left end.
  EXPECT_NEAR(caret->X() + caret->Width() / 2, line->X(), 0.01);
  EXPECT_EQ(label->Text(), "00:00");
}

}  // namespace
}  // namespace tunesorter
