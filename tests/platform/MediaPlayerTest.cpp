// The GStreamer media player on real decoding of the fixtures in tests/fixtures (two seconds of
// sine in each format, made by tools/make-fixtures.sh), played on "fakesink sync=true".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/media/AudioOutput.h"
#include "platform/media/Beep.h"
#include "platform/media/MediaPlayer.h"
#include "support/GstWatch.h"

namespace tunesorter {
namespace {

constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kMillisecond = 10'000;

std::string Fixture(const std::string& AName) {
  const char* root = std::getenv("TS_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/fixtures/" + AName;
}

bool WaitUntil(const std::function<bool()>& ADone, int ATimeOutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMs);
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultAudioSink("fakesink sync=true");
    fPlayer = MediaPlayer::Create();
  }
  std::unique_ptr<MediaPlayer> fPlayer;
};

TEST_F(MediaPlayerTest, EachFormatLoadsPausedAtStartWithItsDuration) {
  for (const char* name : {"tone.mp3", "tone.flac", "tone.wav", "tone.wma"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_THROW(fPlayer->SetFileName(Fixture(name)));
    EXPECT_EQ(fPlayer->FileName(), Fixture(name));
    EXPECT_EQ(fPlayer->State(), MediaState::Stopped);
    // Two seconds; encoders add a frame or two of padding.
    EXPECT_GE(fPlayer->Duration(), 2 * kSecond - 10 * kMillisecond);
    EXPECT_LE(fPlayer->Duration(), 2 * kSecond + 100 * kMillisecond);
    EXPECT_LT(fPlayer->CurrentTime(), 10 * kMillisecond);
  }
}

TEST_F(MediaPlayerTest, FileThatCannotBePlayedFailsTheLoadAndLeavesThePlayerEmpty) {
  for (const char* name : {"damaged.mp3", "empty.flac", "missing.wav"}) {
    SCOPED_TRACE(name);
    // A good file first: the failed load must not leave it half loaded either.
    fPlayer->SetFileName(Fixture("tone.wav"));
    EXPECT_THROW(fPlayer->SetFileName(Fixture(name)), MediaError);
    EXPECT_EQ(fPlayer->FileName(), "");
    EXPECT_EQ(fPlayer->State(), MediaState::Unavailable);
    EXPECT_EQ(fPlayer->Duration(), 0);
    EXPECT_EQ(fPlayer->CurrentTime(), 0);
    // The player is still usable.
    ASSERT_NO_THROW(fPlayer->SetFileName(Fixture("tone.mp3")));
    EXPECT_GT(fPlayer->Duration(), 0);
  }
}

TEST_F(MediaPlayerTest, SeekWhilePausedMovesThePositionAndClampsToTheFile) {
  fPlayer->SetFileName(Fixture("tone.flac"));
  fPlayer->SetCurrentTime(kSecond);
  EXPECT_NEAR(fPlayer->CurrentTime(), kSecond, 5 * kMillisecond);
  fPlayer->SetCurrentTime(-kSecond);
  EXPECT_NEAR(fPlayer->CurrentTime(), 0, 5 * kMillisecond);
  fPlayer->SetCurrentTime(fPlayer->Duration() + 5 * kSecond);
  EXPECT_EQ(fPlayer->CurrentTime(), fPlayer->Duration());
}

TEST_F(MediaPlayerTest, StopKeepsThePositionAndPlayContinuesFromIt) {
  fPlayer->SetFileName(Fixture("tone.mp3"));
  fPlayer->SetCurrentTime(200 * kMillisecond);
  fPlayer->Play();
  EXPECT_EQ(fPlayer->State(), MediaState::Playing);
  ASSERT_TRUE(WaitUntil([&] { return fPlayer->CurrentTime() > 500 * kMillisecond; }, 3000));
  fPlayer->Stop();
  EXPECT_EQ(fPlayer->State(), MediaState::Stopped);
  const int64_t stoppedAt = fPlayer->CurrentTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NEAR(fPlayer->CurrentTime(), stoppedAt, 2 * kMillisecond);

  fPlayer->Play();
  ASSERT_TRUE(WaitUntil([&] { return fPlayer->CurrentTime() > stoppedAt; }, 3000));
  // It went on from where it stopped, not from the start.
  EXPECT_LT(fPlayer->CurrentTime(), stoppedAt + 500 * kMillisecond);
}

TEST_F(MediaPlayerTest, AtTheEndOfStreamThePositionReadsAsTheDuration) {
  fPlayer->SetFileName(Fixture("tone.wma"));
  fPlayer->SetCurrentTime(fPlayer->Duration() - 300 * kMillisecond);
  fPlayer->Play();
  ASSERT_TRUE(WaitUntil([&] { return fPlayer->State() == MediaState::Stopped; }, 3000));
  const MediaSnapshot end = fPlayer->Snapshot();
  EXPECT_GT(end.Duration, 0);
  EXPECT_EQ(end.CurrentTime, end.Duration);
  EXPECT_EQ(end.FileName, Fixture("tone.wma"));
  EXPECT_FALSE(end.Failed) << "it played to its end";
}

// An error while a file plays (here the output fails at its third buffer, once) ends the file
// like its end of stream, marked failed; the next load starts unmarked and plays on.
TEST(MediaPlayerErrorTest, AnErrorWhilePlayingEndsTheFileMarkedFailed) {
  SetDefaultAudioSink("identity error-after=3 ! fakesink sync=true");
  const std::unique_ptr<MediaPlayer> player = MediaPlayer::Create();
  player->SetFileName(Fixture("tone.wav"));
  EXPECT_FALSE(player->Snapshot().Failed);
  player->Play();
  ASSERT_TRUE(WaitUntil([&] { return player->Snapshot().Failed; }, 3000));
  const MediaSnapshot ended = player->Snapshot();
  EXPECT_EQ(ended.CurrentTime, ended.Duration);
  EXPECT_EQ(player->State(), MediaState::Stopped);

  player->SetFileName(Fixture("tone.wav"));
  EXPECT_FALSE(player->Snapshot().Failed);
  player->Play();
  EXPECT_TRUE(WaitUntil([&] { return player->CurrentTime() > 100 * kMillisecond; }, 3000));
  EXPECT_FALSE(player->Snapshot().Failed);
}

TEST_F(MediaPlayerTest, FileLoadedAtItsEndStaysThereWhenPlayed) {
  fPlayer->SetFileName(Fixture("tone.mp3"));
  fPlayer->SetCurrentTime(fPlayer->Duration());
  fPlayer->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(fPlayer->CurrentTime(), fPlayer->Duration());
  EXPECT_EQ(fPlayer->State(), MediaState::Stopped);
  // A seek back makes it playable again.
  fPlayer->SetCurrentTime(0);
  fPlayer->Play();
  EXPECT_EQ(fPlayer->State(), MediaState::Playing);
  ASSERT_TRUE(WaitUntil([&] { return fPlayer->CurrentTime() > 100 * kMillisecond; }, 3000));
  EXPECT_LT(fPlayer->CurrentTime(), fPlayer->Duration());
}

TEST_F(MediaPlayerTest, ClearUnloads) {
  fPlayer->SetFileName(Fixture("tone.wav"));
  fPlayer->Play();
  fPlayer->Clear();
  EXPECT_EQ(fPlayer->FileName(), "");
  EXPECT_EQ(fPlayer->State(), MediaState::Unavailable);
  EXPECT_EQ(fPlayer->Duration(), 0);
  EXPECT_EQ(fPlayer->CurrentTime(), 0);
  // Operations on an empty player do nothing.
  fPlayer->Play();
  fPlayer->SetCurrentTime(kSecond);
  EXPECT_EQ(fPlayer->State(), MediaState::Unavailable);
  EXPECT_EQ(fPlayer->CurrentTime(), 0);
}

TEST_F(MediaPlayerTest, EndOfAnUnloadedFileDoesNotReachTheNextOne) {
  // The first file ends while the next one is loaded: its end-of-stream must not mark the
  // new file as ended.
  for (int delayMs : {0, 40, 80, 120}) {
    SCOPED_TRACE(delayMs);
    fPlayer->SetFileName(Fixture("tone.wav"));
    fPlayer->SetCurrentTime(fPlayer->Duration() - 80 * kMillisecond);
    fPlayer->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    fPlayer->SetFileName(Fixture("tone.flac"));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_LT(fPlayer->CurrentTime(), 10 * kMillisecond);
    EXPECT_EQ(fPlayer->State(), MediaState::Stopped);
  }
}

TEST_F(MediaPlayerTest, VolumeIsClampedAndKeptAcrossLoads) {
  fPlayer->SetVolume(0.25f);
  fPlayer->SetFileName(Fixture("tone.mp3"));
  EXPECT_FLOAT_EQ(fPlayer->Volume(), 0.25f);
  fPlayer->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(fPlayer->Volume(), 1.0f);
  fPlayer->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(fPlayer->Volume(), 0.0f);
}

// The volume scales what reaches the output, set before a load or while a file plays.
TEST_F(MediaPlayerTest, VolumeScalesTheSamplesThatReachTheOutput) {
  const auto peakWhilePlaying = [this] {
    testing::GstWatch::ResetPeak();
    fPlayer->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fPlayer->Stop();
    return testing::GstWatch::Peak();
  };
  fPlayer->SetVolume(1.0f);
  fPlayer->SetFileName(Fixture("tone.flac"));
  const double full = peakWhilePlaying();
  ASSERT_GT(full, 0.1) << "the tone is heard";
  fPlayer->SetVolume(0.25f);
  EXPECT_NEAR(peakWhilePlaying() / full, 0.25, 0.02) << "set while loaded";
  fPlayer->SetFileName(Fixture("tone.flac"));
  EXPECT_NEAR(peakWhilePlaying() / full, 0.25, 0.02) << "kept across a load";
  fPlayer->SetVolume(0.0f);
  EXPECT_EQ(peakWhilePlaying(), 0.0);
}

// Loading one file after another makes the elements of each new file and frees those of the
// one before: after many rounds as many elements are alive as after the first.
TEST_F(MediaPlayerTest, LoadingFileAfterFileLeavesNothingOfTheFilesBefore) {
  const auto round = [this] {
    for (const char* name : {"tone.wav", "tone.mp3", "tone.flac"}) {
      fPlayer->SetFileName(Fixture(name));
      fPlayer->Play();
      fPlayer->Stop();
    }
  };
  testing::GstWatch::ElementsAlive();  // watching from here on
  round();
  const int afterFirstRound = testing::GstWatch::ElementsAlive();
  for (int i = 0; i < 10; ++i) round();
  EXPECT_EQ(testing::GstWatch::ElementsAlive(), afterFirstRound);
  fPlayer->Clear();
  EXPECT_LE(testing::GstWatch::ElementsAlive(), afterFirstRound);
}

TEST_F(MediaPlayerTest, PositionIsReadableFromAnotherThreadWhilePlaying) {
  fPlayer->SetFileName(Fixture("tone.flac"));
  fPlayer->Play();
  int64_t last = 0;
  bool monotonic = true;
  std::thread reader([&] {
    for (int i = 0; i < 50; ++i) {
      const MediaSnapshot now = fPlayer->Snapshot();
      if (now.CurrentTime < last) monotonic = false;
      last = now.CurrentTime;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  reader.join();
  EXPECT_TRUE(monotonic);
  EXPECT_GT(last, 0);
}

TEST(BeepTest, ToneBlocksForItsLength) {
  SetDefaultAudioSink("fakesink sync=true");
  for (uint32_t ms : {50u, 200u}) {
    const auto start = std::chrono::steady_clock::now();
    Beep(600, ms);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_GE(elapsed.count(), static_cast<long>(ms) - 5) << ms;
  }
}

}  // namespace
}  // namespace tunesorter
