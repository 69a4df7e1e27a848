// The composition, its end-of-track tracker and the media controller on real decoding of the
// two-second fixtures of tests/fixtures, played on "fakesink sync=true".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/MainThread.h"
#include "platform/media/AudioOutput.h"
#include "playback/Composition.h"
#include "playback/MediaCompositionTrackingThread.h"
#include "playback/MediaController.h"

namespace tunesorter {
namespace {

constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kMillisecond = 10'000;
constexpr int64_t kStart = 200000;

std::string Fixture(const std::string& AName) {
  return std::string(std::getenv("TS_SOURCE_DIR")) + "/tests/fixtures/" + AName;
}

// Lets the main thread serve queued calls (the next-track action) for AMs.
void Serve(int AMs) {
  MainThread::ServeUntil([] { return false; }, AMs, 10);
}

class CompositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultAudioSink("fakesink sync=true");
    fNextTrack = 0;
    fNextTrackOnMain = true;
    TMediaCompositionTrackingThread::SetNextTrackAction([this] {
      ++fNextTrack;
      fNextTrackOnMain = fNextTrackOnMain && MainThread::IsMainThread();
    });
    fComposition = std::make_unique<TComposition>();
    // The start-up sequence sets psStop before anything is mounted.
    TMediaController::SetState(fComposition.get(), psStop);
  }
  void TearDown() override {
    fComposition.reset();
    TMediaCompositionTrackingThread::SetNextTrackAction(nullptr);
    MainThread::CheckSynchronize();
  }

  bool Mount(const std::string& AName, int64_t ATime, float AVolume = 0.5f) {
    return TMediaController::MountComposition(fComposition.get(), Fixture(AName), ATime, AVolume);
  }
  void Set(TPlayState AState) { TMediaController::SetState(fComposition.get(), AState); }
  // Serves the main thread until the position passes ATime (or 3 s pass).
  bool PlayPast(int64_t ATime) {
    return MainThread::ServeUntil([&] { return fComposition->CurrentTime() > ATime; }, 3000, 10);
  }

  std::unique_ptr<TComposition> fComposition;
  std::atomic<int> fNextTrack{0};
  std::atomic<bool> fNextTrackOnMain{true};
};

TEST_F(CompositionTest, EachFormatMountsPausedAtTheGivenPositionAndVolume) {
  for (const char* name : {"tone.mp3", "tone.flac", "tone.wav", "tone.wma"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Mount(name, 500 * kMillisecond, 0.25f));
    EXPECT_EQ(fComposition->FileName(), Fixture(name));
    EXPECT_GE(fComposition->Duration(), 2 * kSecond - 10 * kMillisecond);
    EXPECT_LE(fComposition->Duration(), 2 * kSecond + 100 * kMillisecond);
    EXPECT_FLOAT_EQ(fComposition->Volume(), 0.25f);
    // Loaded, not started.
    Serve(150);
    EXPECT_NEAR(fComposition->CurrentTime(), 500 * kMillisecond, 5 * kMillisecond);
  }
}

TEST_F(CompositionTest, FileThatCannotBeLoadedFailsTheMountAndLeavesNoFile) {
  for (const char* name : {"damaged.mp3", "empty.flac", "no-such-file.wma"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Mount("tone.wav", kStart));
    EXPECT_FALSE(Mount(name, kStart));
    EXPECT_EQ(fComposition->FileName(), "");
    EXPECT_EQ(fComposition->Duration(), 0);
    EXPECT_EQ(fComposition->CurrentTime(), 0);
  }
}

TEST_F(CompositionTest, MountWhilePlayingStopsAndDoesNotStartTheNewFile) {
  ASSERT_TRUE(Mount("tone.mp3", kStart));
  Set(psPlay);
  ASSERT_TRUE(PlayPast(400 * kMillisecond));
  ASSERT_TRUE(Mount("tone.flac", kStart));
  EXPECT_EQ(fComposition->FileName(), Fixture("tone.flac"));
  Serve(300);
  EXPECT_NEAR(fComposition->CurrentTime(), kStart, 5 * kMillisecond);
  // The play state is play control's: the mount leaves it alone.
  EXPECT_EQ(fComposition->PlayState(), psPlay);
}

TEST_F(CompositionTest, PauseKeepsThePositionAndParksTheTrackerAndPlayContinues) {
  ASSERT_TRUE(Mount("tone.wma", kStart));
  Set(psPlay);
  EXPECT_FALSE(fComposition->Tracker()->IsHolded());
  ASSERT_TRUE(PlayPast(600 * kMillisecond));
  Set(psPause);
  EXPECT_EQ(fComposition->PlayState(), psPause);
  EXPECT_TRUE(fComposition->Tracker()->IsHolded());
  const int64_t pausedAt = fComposition->CurrentTime();
  Serve(300);
  EXPECT_NEAR(fComposition->CurrentTime(), pausedAt, 2 * kMillisecond);

  Set(psPlay);
  EXPECT_FALSE(fComposition->Tracker()->IsHolded());
  ASSERT_TRUE(PlayPast(pausedAt));
  EXPECT_LT(fComposition->CurrentTime(), pausedAt + 500 * kMillisecond);
}

TEST_F(CompositionTest, StopUnloadsAndParksTheTracker) {
  ASSERT_TRUE(Mount("tone.flac", kStart));
  Set(psPlay);
  Set(psStop);
  EXPECT_EQ(fComposition->FileName(), "");
  EXPECT_EQ(fComposition->Duration(), 0);
  EXPECT_EQ(fComposition->CurrentTime(), 0);
  EXPECT_TRUE(fComposition->Tracker()->IsHolded());
}

TEST_F(CompositionTest, EndOfAPlayingFileQueuesTheNextTrackOnceAndParksUntilPlay) {
  ASSERT_TRUE(Mount("tone.wav", 2 * kSecond - 400 * kMillisecond));
  Set(psPlay);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return fNextTrack > 0; }, 3000, 10));
  // Noticed within about one poll of the end.
  Serve(600);
  EXPECT_EQ(fNextTrack, 1);
  EXPECT_TRUE(fNextTrackOnMain);
  EXPECT_TRUE(fComposition->Tracker()->IsHolded());
  EXPECT_EQ(fComposition->CurrentTime(), fComposition->Duration());

  // The next psPlay releases it; the ended file does not fire a second time.
  Set(psPlay);
  EXPECT_FALSE(fComposition->Tracker()->IsHolded());
  Serve(500);
  EXPECT_EQ(fNextTrack, 1);

  // A new file seen playing to its end fires again.
  ASSERT_TRUE(Mount("tone.mp3", 1700 * kMillisecond));
  Set(psPlay);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return fNextTrack > 1; }, 3000, 10));
  EXPECT_EQ(fNextTrack, 2);
}

TEST_F(CompositionTest, FileMountedAtItsEndAndPlayedDoesNotQueueTheNextTrack) {
  for (int64_t beyond : {int64_t{0}, 5 * kSecond}) {
    SCOPED_TRACE(beyond);
    ASSERT_TRUE(Mount("tone.flac", 0));
    ASSERT_TRUE(Mount("tone.flac", fComposition->Duration() + beyond));
    Set(psPlay);
    Serve(600);
    EXPECT_EQ(fNextTrack, 0);
    EXPECT_FALSE(fComposition->Tracker()->IsHolded());
    Set(psPause);
  }
}

TEST_F(CompositionTest, NothingLoadedGivesZeroesAndNoNextTrack) {
  Set(psPlay);
  Serve(300);
  EXPECT_EQ(fComposition->Duration(), 0);
  EXPECT_EQ(fComposition->CurrentTime(), 0);
  EXPECT_EQ(fComposition->FileName(), "");
  EXPECT_EQ(fNextTrack, 0);
}

TEST_F(CompositionTest, ControllerCalledFromAWorkerRunsWhileTheMainThreadWaits) {
  std::atomic<bool> done{false};
  bool mounted = false;
  std::thread worker([&] {
    mounted =
        TMediaController::MountComposition(fComposition.get(), Fixture("tone.mp3"), kStart, 1.0f);
    TMediaController::SetState(fComposition.get(), psPause);
    done = true;
  });
  // The controller's work needs the main thread: serve it until the worker is through.
  EXPECT_TRUE(MainThread::ServeUntil([&] { return done.load(); }, 10000, 10));
  worker.join();
  EXPECT_TRUE(mounted);
  EXPECT_EQ(fComposition->PlayState(), psPause);
  EXPECT_EQ(fComposition->FileName(), Fixture("tone.mp3"));
}

}  // namespace
}  // namespace tunesorter

namespace tunesorter {
namespace {

TEST(CompositionLifeTest, FirstPlayWithoutAnEarlierHoldDoesNotWaitForOne) {
  SetDefaultAudioSink("fakesink sync=true");
  TComposition composition;
  ASSERT_TRUE(TMediaController::MountComposition(&composition, Fixture("tone.mp3"), kStart, 1.0f));
  // The tracker has never been held: releasing it must find it running at once rather than
  // wait ten seconds for a hold point and fail.
  EXPECT_NO_THROW(TMediaController::SetState(&composition, psPlay));
  EXPECT_FALSE(composition.Tracker()->IsHolded());
}

TEST(CompositionLifeTest, DestroyingParkedOrIdleCompositionsEndsTheirTrackers) {
  SetDefaultAudioSink("fakesink sync=true");
  for (TPlayState state : {psStop, psPlay, psPause}) {
    SCOPED_TRACE(static_cast<int>(state));
    auto composition = std::make_unique<TComposition>();
    ASSERT_TRUE(
        TMediaController::MountComposition(composition.get(), Fixture("tone.flac"), kStart, 1.0f));
    TMediaController::SetState(composition.get(), state);
    EXPECT_EQ(composition->PlayState(), state);
    composition.reset();  // joins the tracker; a hang here fails by the test time-out
  }
}

}  // namespace
}  // namespace tunesorter

namespace tunesorter {
namespace {

TEST(CompositionLifeTest, StartUpCreatesAndShutdownStopsAndFreesTheGlobalComposition) {
  SetDefaultAudioSink("fakesink sync=true");
  CreateComposition();
  ASSERT_NE(Composition, nullptr);
  TComposition* first = Composition;
  CreateComposition();
  EXPECT_EQ(Composition, first);
  ASSERT_TRUE(TMediaController::MountComposition(Composition, Fixture("tone.wav"), kStart, 1.0f));
  TMediaController::SetState(Composition, psPlay);
  FreeComposition();
  EXPECT_EQ(Composition, nullptr);
  FreeComposition();  // nothing left to free
}

}  // namespace
}  // namespace tunesorter
