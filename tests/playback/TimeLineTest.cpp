// The time line: the caret and volume arithmetic, the winding step, and the tracker of the
// main window (caret while playing, winding, pause, hold and release, stop).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "platform/ui/Form.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/MediaCompositionTrackingThread.h"
#include "playback/MediaController.h"
#include "playback/StringFunctions.h"
#include "playback/TimeLineGeometry.h"
#include "playback/TimeLineTrackingThread.h"
#include "support/PlayerWindow.h"

namespace tunesorter {
namespace {

constexpr int64_t kSecond = kTicksPerSecond;

TEST(TimeLineGeometryTest, CaretForTimeAndBack) {
  // The main window's line: X 60, width 192; its caret is 16 wide.
  struct Case {
    int64_t Time;
    int64_t Duration;
    float CaretX;
  };
  const std::vector<Case> cases = {
      {0, 10 * kSecond, 52.0f},              // start: the caret's centre on the left end
      {5 * kSecond, 10 * kSecond, 148.0f},   // half way
      {10 * kSecond, 10 * kSecond, 244.0f},  // end: the centre on the right end
      {0, 0, 52.0f},                         // duration 0 divides by 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Time << " of " << c.Duration);
    EXPECT_FLOAT_EQ(timeline::CaretXForTime(c.Time, c.Duration, 60, 192, 16), c.CaretX);
    EXPECT_EQ(timeline::TimeForCaretX(c.CaretX, c.Duration, 60, 192, 16), c.Time);
  }
  // With duration 0 any time is finite: time * width / 1.
  EXPECT_FLOAT_EQ(timeline::CaretXForTime(3, 0, 60, 192, 16), 3 * 192 + 52.0f);
  EXPECT_EQ(timeline::TimeForCaretX(244, 0, 60, 192, 16), 1);
  // Outside the line the inverse is not limited; a line of width 0 gives 0.
  EXPECT_LT(timeline::TimeForCaretX(40, 10 * kSecond, 60, 192, 16), 0);
  EXPECT_GT(timeline::TimeForCaretX(250, 10 * kSecond, 60, 192, 16), 10 * kSecond);
  EXPECT_EQ(timeline::TimeForCaretX(100, 10 * kSecond, 60, 0, 16), 0);
  // Round trip to within half a pixel's worth of time.
  const int64_t duration = 187 * kSecond + 3;
  for (int64_t time = 0; time <= duration; time += 7 * kSecond + 12345) {
    const float x = timeline::CaretXForTime(time, duration, 60, 192, 16);
    EXPECT_NEAR(static_cast<double>(timeline::TimeForCaretX(x, duration, 60, 192, 16)),
                static_cast<double>(time), duration / 192.0 / 2);
  }
}

// What a playing time line shows at a time: the caret's pixel and the label's text.
std::pair<float, std::string> Shown(int64_t ATime, int64_t ADuration, float ALineWidth) {
  return {timeline::CaretPixelXForTime(ATime, ADuration, 60, ALineWidth, 16),
          TStringFunctions::GetHumanTime(ATime, kSecond)};
}

TEST(TimeLineGeometryTest, TheNextShownChangeIsTheFirstChangeOfPixelOrSeconds) {
  EXPECT_FLOAT_EQ(timeline::CaretPixelXForTime(kSecond / 3, 10 * kSecond, 60, 192, 16), 58.0f);
  EXPECT_FLOAT_EQ(timeline::CaretPixelXForTime(kSecond / 4, 10 * kSecond, 60, 192, 16), 57.0f);
  // Nothing shows more than the seconds: an unknown duration or a line of width 0.
  EXPECT_EQ(timeline::TimeToNextShownChange(kSecond / 4, 0, 60, 192, 16, kSecond),
            3 * kSecond / 4);
  EXPECT_EQ(timeline::TimeToNextShownChange(5 * kSecond, 10 * kSecond, 60, 0, 16, kSecond),
            kSecond);
  // Walking along lines of several pixels a second and of a pixel in several seconds: what
  // is shown stays the same until the change announced and differs right after it.
  constexpr int64_t kMs = kSecond / 1000;
  struct Line {
    int64_t Duration;
    float Width;
  };
  for (const Line line : {Line{60 * kSecond, 192}, Line{2 * kSecond, 192},
                          Line{187 * kSecond + 3, 192}, Line{600 * kSecond, 100}}) {
    int changes = 0;
    for (int64_t time = 0; time < line.Duration; time += line.Duration / 97 + 12345) {
      SCOPED_TRACE(::testing::Message() << time << " of " << line.Duration);
      const int64_t next = timeline::TimeToNextShownChange(time, line.Duration, 60, line.Width,
                                                           16, kSecond);
      ASSERT_GT(next, 0);
      ASSERT_LE(next, kSecond);
      const auto now = Shown(time, line.Duration, line.Width);
      if (next > kMs) {
        EXPECT_EQ(Shown(time + next - kMs, line.Duration, line.Width), now);
      }
      EXPECT_NE(Shown(time + next + kMs, line.Duration, line.Width), now);
      if (Shown(time + next + kMs, line.Duration, line.Width).first != now.first) ++changes;
    }
    EXPECT_GT(changes, 0) << "the caret's pixel is among the changes";
  }
}

TEST(TimeLineGeometryTest, VolumeCaretAndBack) {
  // The volume bar: X 0, width 150; its caret is 14 wide.
  EXPECT_FLOAT_EQ(timeline::CaretXForVolume(0.0f, 1.0f, 0, 150, 14), -7.0f);
  EXPECT_FLOAT_EQ(timeline::CaretXForVolume(0.5f, 1.0f, 0, 150, 14), 68.0f);
  EXPECT_FLOAT_EQ(timeline::CaretXForVolume(1.0f, 1.0f, 0, 150, 14), 143.0f);
  // A maximum of 0 is taken as 0.1 (no division by 0).
  EXPECT_FLOAT_EQ(timeline::CaretXForVolume(0.05f, 0.0f, 0, 150, 14), 68.0f);
  EXPECT_FLOAT_EQ(timeline::VolumeForCaretX(143.0f, 1.0f, 0, 150, 14), 1.0f);
  EXPECT_FLOAT_EQ(timeline::VolumeForCaretX(-7.0f, 1.0f, 0, 150, 14), 0.0f);
  EXPECT_FLOAT_EQ(timeline::VolumeForCaretX(68.0f, 1.0f, 0, 150, 14), 0.5f);
  EXPECT_FLOAT_EQ(timeline::VolumeForCaretX(68.0f, 1.0f, 0, 0, 14), 0.0f);
}

TEST(TimeLineGeometryTest, WindingStep) {
  constexpr uint8_t back = TTimeLineTrackingThread::kRewindBackward;
  constexpr uint8_t forward = TTimeLineTrackingThread::kRewindForward;
  struct Case {
    int64_t Time;
    int64_t Duration;
    uint8_t Direction;
    int64_t Expected;
  };
  const std::vector<Case> cases = {
      {kSecond / 2, 10 * kSecond, back, kSecond / 2},  // the step would go below 0: not taken
      {kSecond, 10 * kSecond, back, 0},
      {3 * kSecond, 10 * kSecond, back, 2 * kSecond},
      {kSecond, 10 * kSecond, forward, 2 * kSecond},
      {9 * kSecond + 1, 10 * kSecond, forward, 10 * kSecond},  // stops at the end
      {10 * kSecond, 10 * kSecond, forward, 10 * kSecond},
      {kSecond, 0, forward, 2 * kSecond},  // no known length: no limit
      {kSecond, 10 * kSecond, TTimeLineTrackingThread::kRewindNone, kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Time << " dir " << int(c.Direction));
    EXPECT_EQ(WindStep(c.Time, c.Duration, c.Direction), c.Expected);
  }
}

class TimeLineTrackerTest : public testing::PlayerWindowTest {
 protected:
  void TearDown() override {
    MediaCompositionTrackingThreadHook(nullptr);
    StopTimeLineTracker(PlayListTimeLineTracker.load());
    StopTimeLineTracker(MainTimeLineTracker.load());
    PlayerWindowTest::TearDown();
  }
  static void MediaCompositionTrackingThreadHook(std::function<void()> AAction) {
    TMediaCompositionTrackingThread::SetNextTrackAction(std::move(AAction));
  }

  // Loads the two-second tone, paused at AStart.
  void Mount(int64_t AStart) {
    fFile = CopyFixture("tone.flac", Folder("music"), "tone.flac");
    ASSERT_TRUE(TMediaController::MountComposition(Composition, fFile, AStart, 0.0f));
    AppState.sComposition = fFile;
    fDuration = Composition->Duration();
    ASSERT_GT(fDuration, kSecond);
  }
  // Serves the main thread for AMs without a condition.
  static void Serve(int AMs) {
    MainThread::ServeUntil([] { return false; }, AMs, 5);
  }

  ui::Control* Caret() { return TControlsCollection::TimeLineCaret(); }
  ui::Control* Line() { return TControlsCollection::TimeLine(); }
  std::string TimeText() {
    return dynamic_cast<ui::Label*>(TControlsCollection::CurrentTimeLabel())->Text();
  }
  // The tracker places the caret on whole pixels.
  float CaretXFor(int64_t ATime) {
    return timeline::CaretPixelXForTime(ATime, fDuration, Line()->X(), Line()->Width(),
                                        Caret()->Width());
  }

  std::string fFile;
  int64_t fDuration = 0;
};

constexpr float kSentinelX = -500.0f;

TEST_F(TimeLineTrackerTest, TheCaretFollowsPlaybackAndTheLabelShowsTheTime) {
  Mount(kStartPosition);
  CreateTimeLineTracker();
  TTimeLineTrackingThread* tracker = MainTimeLineTracker.load();
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->ThreadName(), "MainTimeLineTrackingThread");
  AppState.SetPlayState(psPlay);
  TMediaController::SetState(Composition, psPlay);
  ASSERT_TRUE(WaitUntil([this] { return TimeText() == "00:01"; }));
  const float x = Caret()->X();
  EXPECT_GT(x, CaretXFor(kSecond) - 1);
  EXPECT_LT(x, CaretXFor(fDuration));
  EXPECT_TRUE(tracker->ThreadStarted());
}

TEST_F(TimeLineTrackerTest, PausedTheCaretStaysAndWindingDoesNothing) {
  Mount(kSecond);
  CreateTimeLineTracker();
  AppState.SetPlayState(psPause);
  Caret()->SetX(kSentinelX);
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindForward);
  EXPECT_EQ(MainTimeLineTracker.load()->SleepValue(), TTimeLineTrackingThread::kWindingSleepMs);
  Serve(400);
  EXPECT_EQ(Caret()->X(), kSentinelX);
  EXPECT_NEAR(static_cast<double>(Composition->CurrentTime()), kSecond, kSecond / 100.0);
}

// The player is left paused while the application state says playing: the position then
// changes only by winding.
TEST_F(TimeLineTrackerTest, WindingBackwardHalfASecondAfterTheStartLeavesThePosition) {
  Mount(kSecond / 2);
  CreateTimeLineTracker();
  AppState.SetPlayState(psPlay);
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindBackward);
  Serve(400);
  EXPECT_NEAR(static_cast<double>(Composition->CurrentTime()), kSecond / 2.0, kSecond / 100.0);
  // The caret still shows that position.
  ASSERT_TRUE(WaitUntil([this] { return Caret()->X() == CaretXFor(Composition->CurrentTime()); }));
}

TEST_F(TimeLineTrackerTest, WindingBackwardStepsBySecondsDownToTheFirstSecond) {
  Mount(kSecond + kSecond / 2);
  CreateTimeLineTracker();
  AppState.SetPlayState(psPlay);
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindBackward);
  ASSERT_TRUE(WaitUntil([] { return Composition->CurrentTime() < kSecond; }));
  Serve(200);
  EXPECT_NEAR(static_cast<double>(Composition->CurrentTime()), kSecond / 2.0, kSecond / 100.0);
  // Releasing the control stops winding and the tracker goes back to its slow pace.
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindNone);
  EXPECT_EQ(MainTimeLineTracker.load()->SleepValue(), TTimeLineTrackingThread::kPlayingSleepMs);
}

TEST_F(TimeLineTrackerTest, WindingForwardStopsAtTheEnd) {
  Mount(kStartPosition);
  CreateTimeLineTracker();
  AppState.SetPlayState(psPlay);
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindForward);
  ASSERT_TRUE(WaitUntil([this] { return Composition->CurrentTime() >= fDuration; }));
  Serve(200);
  EXPECT_EQ(Composition->CurrentTime(), fDuration);
}

// Winding forward ends at the end of the composition, where the end-of-track tracker hands
// over to the next composition: thirty seconds wound in well under the ten seconds waited.
TEST_F(TimeLineTrackerTest, WindingForwardWhilePlayingEndsTheComposition) {
  std::atomic<int> nextTrack{0};
  MediaCompositionTrackingThreadHook([&nextTrack] { ++nextTrack; });
  const std::string file = (Folder("long") / "long.flac").string();
  const std::string make =
      "bash '" + SourceDir() + "/tools/make-fixtures.sh' --long 30 '" + file + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ASSERT_TRUE(TMediaController::MountComposition(Composition, file, kStartPosition, 0.0f));
  AppState.sComposition = file;
  CreateTimeLineTracker();
  AppState.SetPlayState(psPlay);
  TMediaController::SetState(Composition, psPlay);
  // The end-of-track tracker counts an end only for a file it has seen playing (it polls
  // once a second until it wakes up to a playing file).
  ASSERT_TRUE(WaitUntil([] { return Composition->CurrentTime() > 3 * kSecond / 2; }));
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindForward);
  EXPECT_TRUE(WaitUntil([&nextTrack] { return nextTrack.load() > 0; }));
  EXPECT_EQ(Composition->CurrentTime(), Composition->Duration());
  Serve(300);
  EXPECT_EQ(nextTrack.load(), 1);
}

// The player is left paused while the application state says playing: every look of the
// tracker finds the same position.
TEST_F(TimeLineTrackerTest, APositionShowingTheSamePixelAndSecondsQueuesNoUpdate) {
  Mount(kSecond);
  CreateTimeLineTracker();
  AppState.SetPlayState(psPlay);
  ASSERT_TRUE(WaitUntil([this] { return Caret()->X() == CaretXFor(kSecond); }));
  ui::Form* window = TControlsCollection::ActiveForm();
  Caret()->SetX(kSentinelX);
  Serve(100);
  const auto paints = window->PaintCount();
  for (int i = 0; i < 4; ++i) {
    WakeTimeLineTrackers();
    Serve(100);
  }
  EXPECT_EQ(Caret()->X(), kSentinelX) << "an update was queued for an unchanged position";
  EXPECT_EQ(window->PaintCount(), paints);
  // A position a pixel further is shown.
  const int64_t further = kSecond + kSecond / 2;
  Composition->SetCurrentTime(further);
  WakeTimeLineTrackers();
  EXPECT_TRUE(WaitUntil([this, further] { return Caret()->X() == CaretXFor(further); }));
}

TEST_F(TimeLineTrackerTest, AHeldTrackerLeavesNoCaretUpdateBehindAndMovesAgainWhenReleased) {
  Mount(kSecond);
  CreateTimeLineTracker();
  TTimeLineTrackingThread* tracker = MainTimeLineTracker.load();
  AppState.SetPlayState(psPlay);  // a pass every 100 ms, each queues a caret update
  Caret()->SetX(kSentinelX);
  ASSERT_TRUE(WaitUntil([this] { return Caret()->X() != kSentinelX; }));

  TControlFunctions::HoldTrackers();
  EXPECT_TRUE(tracker->IsHolded());
  Caret()->SetX(kSentinelX);
  Serve(400);
  EXPECT_EQ(Caret()->X(), kSentinelX);

  TControlFunctions::UnHoldTrackers();
  EXPECT_FALSE(tracker->IsHolded());
  EXPECT_TRUE(WaitUntil([this] { return Caret()->X() == CaretXFor(kSecond); }));
}

TEST_F(TimeLineTrackerTest, AHoldServedWhileThePlayStateChangesDoesNotWaitForTheComposition) {
  Mount(kSecond);
  CreateTimeLineTracker();
  TTimeLineTrackingThread* tracker = MainTimeLineTracker.load();
  AppState.SetPlayState(psPlay);
  TMediaController::SetState(Composition, psPlay);
  Caret()->SetX(kSentinelX);
  ASSERT_TRUE(WaitUntil([this] { return Caret()->X() != kSentinelX; })) << "the tracker runs";

  // The hold is served by the play-state change's own wait for the end-of-track tracker; the
  // time-line tracker reaches its hold point only when it can read the composition.
  std::string holdError;
  MainThread::Queue([&holdError] {
    try {
      TControlFunctions::HoldTrackers();
    } catch (const std::exception& AError) {
      holdError = AError.what();
    }
  });
  std::string pauseError;
  try {
    Composition->SetPlayState(psPause);
  } catch (const std::exception& AError) {
    pauseError = AError.what();
  }
  EXPECT_EQ(holdError, "");
  EXPECT_EQ(pauseError, "");
  EXPECT_TRUE(tracker->IsHolded());
  EXPECT_EQ(Composition->PlayState(), psPause);
  TControlFunctions::UnHoldTrackers();
}

TEST_F(TimeLineTrackerTest, AStoppedTrackerIsClearedAndUpdatesNothing) {
  Mount(kSecond);
  CreateTimeLineTracker();
  AppState.SetPlayState(psPlay);
  Caret()->SetX(kSentinelX);
  ASSERT_TRUE(WaitUntil([this] { return Caret()->X() != kSentinelX; }));
  StopTimeLineTracker(MainTimeLineTracker.load());
  EXPECT_EQ(MainTimeLineTracker.load(), nullptr);
  MainThread::CheckSynchronize();  // updates queued before the stop
  Caret()->SetX(kSentinelX);
  Serve(300);
  EXPECT_EQ(Caret()->X(), kSentinelX);
  StopTimeLineTracker(nullptr);  // nothing to stop
  // A held tracker stops too.
  CreateTimeLineTracker();
  TControlFunctions::HoldTrackers();
  StopTimeLineTracker(MainTimeLineTracker.load());
  EXPECT_EQ(MainTimeLineTracker.load(), nullptr);
}

TEST_F(TimeLineTrackerTest, CreatingAgainReplacesTheWindowsTracker) {
  Mount(kSecond);
  CreateTimeLineTracker();
  CreateTimeLineTracker();  // the first is stopped and freed (the sanitizer build checks)
  AppState.SetPlayState(psPlay);
  Caret()->SetX(kSentinelX);
  EXPECT_TRUE(WaitUntil([this] { return Caret()->X() == CaretXFor(kSecond); }));
}

// Commands, the click worker and volume steps reach the trackers from other threads while the
// main thread replaces and frees them (a view change, a new window): none may use a freed one.
TEST_F(TimeLineTrackerTest, OtherThreadsNeverUseATrackerTheMainThreadFrees) {
  Mount(kSecond);
  std::atomic<bool> done{false};
  std::atomic<int> rounds{0};
  std::thread user([&] {
    while (!done) {
      WakeTimeLineTrackers();
      TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindNone);
      TControlFunctions::HoldTrackers();
      TControlFunctions::UnHoldTrackers();
      ++rounds;
    }
  });
  for (int i = 0; i < 200; ++i) {
    CreateTimeLineTracker();
    Serve(1);
    StopTimeLineTracker(MainTimeLineTracker.load());
  }
  const int roundsMeanwhile = rounds.load();
  done = true;
  user.join();
  EXPECT_GT(roundsMeanwhile, 0);  // the other thread ran while trackers came and went
  EXPECT_EQ(MainTimeLineTracker.load(), nullptr);
}

TEST_F(TimeLineTrackerTest, ThePlayListWindowsTrackerTakesPrecedence) {
  Mount(kSecond);
  CreateTimeLineTracker();
  TTimeLineTrackingThread* main = MainTimeLineTracker.load();
  // A tracker without a window stands in for the play-list window's.
  auto* other =
      Thread::New<TTimeLineTrackingThread>(Composition, nullptr, nullptr, nullptr, 0.0f, 0.0f,
                                           TTimeLineTrackingThread::kPlayListThreadName);
  PlayListTimeLineTracker = other;
  AppState.SetPlayState(psPlay);

  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindForward);
  EXPECT_EQ(other->RewindDirection(), TTimeLineTrackingThread::kRewindForward);
  EXPECT_EQ(main->RewindDirection(), TTimeLineTrackingThread::kRewindNone);
  TControlFunctions::MountTrackersRewindDirection(TTimeLineTrackingThread::kRewindNone);

  TControlFunctions::HoldTrackers();
  EXPECT_TRUE(other->IsHolded());
  EXPECT_FALSE(main->IsHolded());
  // The main one is held and released on its own when the view changes.
  TControlFunctions::HoldTracker(main);
  EXPECT_TRUE(main->IsHolded());
  TControlFunctions::UnHoldTracker(main);
  EXPECT_FALSE(main->IsHolded());
  TControlFunctions::UnHoldTrackers();
  EXPECT_FALSE(other->IsHolded());
  TControlFunctions::HoldTracker(nullptr);  // nothing to hold

  StopTimeLineTracker(other);
  EXPECT_EQ(PlayListTimeLineTracker.load(), nullptr);
  EXPECT_EQ(MainTimeLineTracker.load(), main);
}

}  // namespace
}  // namespace tunesorter

namespace tunesorter {
namespace {

class RewindTest : public TimeLineTrackerTest {};

// Without a composition the winding control flashes as can't-execute (rolled down, the tones
// sound too) and no tracker winds.
TEST_F(RewindTest, WithoutACompositionTheWindingControlFlashes) {
  const std::vector<std::pair<void (*)(), int>> cases = {{RewindForwardDetected, 7},
                                                         {RewindBackwardDetected, 9}};
  CreateTimeLineTracker();
  AppState.bAppVisible = false;
  for (const auto& [rewind, block] : cases) {
    SCOPED_TRACE(block);
    ClearTones();
    ui::Control* control = TControlsCollection::BlockToControl(block);
    rewind();
    EXPECT_EQ(MainTimeLineTracker.load()->RewindDirection(), TTimeLineTrackingThread::kRewindNone);
    EXPECT_EQ(Tones().size(), 3u);
    for (const TTone& tone : Tones()) EXPECT_EQ(tone.Frequency, 300u);
    EXPECT_TRUE(WaitUntil([control] {
      return TControlsCollection::IsEffectEnabled(control, TControlsCollection::geLighter);
    }));
    FinishWorkers();
  }
}

TEST_F(RewindTest, WithACompositionTheTrackerWinds) {
  Mount(kSecond);
  CreateTimeLineTracker();
  TTimeLineTrackingThread* tracker = MainTimeLineTracker.load();
  RewindForwardDetected();
  EXPECT_EQ(tracker->RewindDirection(), TTimeLineTrackingThread::kRewindForward);
  RewindBackwardDetected();
  EXPECT_EQ(tracker->RewindDirection(), TTimeLineTrackingThread::kRewindBackward);
  EXPECT_TRUE(Tones().empty());
}

}  // namespace
}  // namespace tunesorter
