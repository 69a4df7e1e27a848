/*
 * Tests for TButtonClickThread, a single worker per program that times each button press on a tick
 * source and decides whether it is a click or a hold. The fixture swaps in its own clock fNow so
 * the tests set the press duration exactly, and it captures shown messages through a hook. Holds
 * run on the worker thread; clicks are queued to the main thread, optionally with the pressed
 * control. The window's thread factory ends the worker, so FinishWorkers or TearDown leave
 * Instance null.
 */
#include "interaction/ButtonClickThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/ui/Shapes.h"
#include "support/PlayerWindow.h"

namespace tunesorter::testing {
namespace {

using TCC = TControlsCollection;

// The button-click worker of the player window, measuring on a clock the test moves.
class ButtonClickThreadTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    fNow = 1000;
    // The tick source is set before Init so the worker measures on the test clock from its first
    // press.
    TButtonClickThread::SetTickSource([this] { return fNow.load(); });
    // The previous hook is kept so TearDown can put it back.
    fPreviousHook = SetMessageHook([this](const std::string& AText) {
      std::lock_guard lock(fLock);
      fMessages.push_back(AText);
    });
    TButtonClickThread::Init();
    ASSERT_NE(TButtonClickThread::Instance(), nullptr);
  }
  void TearDown() override {
    PlayerWindowTest::TearDown();  // the window's factory ends the worker
    EXPECT_EQ(TButtonClickThread::Instance(), nullptr);
    TButtonClickThread::SetTickSource(nullptr);
    SetMessageHook(fPreviousHook);
  }

  // What the actions saw.
  struct TOutcome {
    int Holds = 0;
    int Clicks = 0;
    // These thread flags start true and are combined with AND, so a single action on the wrong
    // thread leaves them false for the rest of the test.
    bool HoldOffMainThread = true;
    bool ClickOnMainThread = true;
    ui::Control* ClickedControl = nullptr;
  };
  TOutcome Outcome() {
    std::lock_guard lock(fLock);
    return fOutcome;
  }
  std::vector<std::string> Messages() {
    std::lock_guard lock(fLock);
    return fMessages;
  }

  TButtonClickThread::TProcParams0 HoldAction() {
    return [this] {
      std::lock_guard lock(fLock);
      ++fOutcome.Holds;
      fOutcome.HoldOffMainThread = fOutcome.HoldOffMainThread && !MainThread::IsMainThread();
    };
  }
  TButtonClickThread::TProcParams0 ClickAction() {
    return [this] {
      std::lock_guard lock(fLock);
      ++fOutcome.Clicks;
      fOutcome.ClickOnMainThread = fOutcome.ClickOnMainThread && MainThread::IsMainThread();
    };
  }
  TButtonClickThread::TProcParams1 ControlClickAction() {
    return [this](ui::Control* AControl) {
      std::lock_guard lock(fLock);
      ++fOutcome.Clicks;
      fOutcome.ClickOnMainThread = fOutcome.ClickOnMainThread && MainThread::IsMainThread();
      fOutcome.ClickedControl = AControl;
    };
  }
  // Waits until one more action than ADone has run.
  bool WaitForAction(int ADone) {
    // WaitUntil belongs to the fixture; the click test relies on it serving the main thread so
    // that queued clicks can run.
    return WaitUntil([&] {
      const TOutcome o = Outcome();
      return o.Holds + o.Clicks > ADone;
    });
  }

  // Sleeps in 1 ms steps for up to 10000 steps without serving the main thread, so anything queued
  // for the main thread stays queued; the condition is checked once more at the end.
  template <class Condition>
  static bool WaitWithoutServing(Condition ACondition) {
    for (int i = 0; i < 10000 && !ACondition(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ACondition();
  }

  // Read by the worker through the tick source and moved by the test thread, hence atomic.
  std::atomic<uint64_t> fNow{0};

 private:
  std::mutex fLock;
  TOutcome fOutcome;
  std::vector<std::string> fMessages;
  MessageHook fPreviousHook;
};

TEST_F(ButtonClickThreadTest, ReleaseBefore200MsClicksOnTheMainThreadAndLaterHoldsOnTheWorker) {
  ui::Control* corner = TCC::TopLeftArea();
  struct TCase {
    uint64_t ReleaseAfterMs;  // how far the clock moves before the release
    bool Released;
    bool WithControl;
    bool Click;  // else hold
  } cases[] = {
      {199, true, true, true},  {200, true, true, false},  {0, true, false, true},
      {199, true, false, true}, {200, true, false, false}, {5000, false, true, false},
      {1, true, true, true},
  };
  int done = 0, clicks = 0, holds = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "after " << c.ReleaseAfterMs << " ms, control " << c.WithControl);
    // Moving the clock a second ahead before each press keeps one case's time from running into
    // the next.
    fNow += 1000;
    if (c.WithControl)
      TButtonClickThread::SetParams(HoldAction(), ControlClickAction(), corner);
    else
      TButtonClickThread::SetParams(HoldAction(), ClickAction());
    fNow += c.ReleaseAfterMs;
    if (c.Released) TButtonClickThread::ButtonUp();
    // Waiting for one more action than were done makes each case account for exactly one action.
    ASSERT_TRUE(WaitForAction(done++));
    (c.Click ? clicks : holds)++;
    const TOutcome o = Outcome();
    EXPECT_EQ(o.Clicks, clicks);
    EXPECT_EQ(o.Holds, holds);
    if (c.Click && c.WithControl) {
      EXPECT_EQ(o.ClickedControl, corner);
    }
  }
  FinishWorkers();  // every queued click has run by now
  const TOutcome o = Outcome();
  // Equal click counts after all queued work has run show that no hold also produced a click.
  EXPECT_EQ(o.Clicks, clicks) << "a hold also ran its click";
  EXPECT_EQ(o.Holds, holds);
  EXPECT_TRUE(o.ClickOnMainThread);
  EXPECT_TRUE(o.HoldOffMainThread);
}

TEST_F(ButtonClickThreadTest, MissingActionsRunNothingInTheirPlace) {
  const uint64_t decided = TButtonClickThread::PressesDecided();
  TButtonClickThread::SetParams(nullptr, ClickAction());
  // With no ButtonUp, 300 ms passes the hold limit; PressesDecided still counts the press even
  // though no action runs.
  fNow += 300;  // a hold without a hold action
  ASSERT_TRUE(WaitUntil([&] { return TButtonClickThread::PressesDecided() == decided + 1; }));
  TButtonClickThread::SetParams(HoldAction(), nullptr);
  TButtonClickThread::ButtonUp();  // a click without a click action
  ASSERT_TRUE(WaitUntil([&] { return TButtonClickThread::PressesDecided() == decided + 2; }));
  FinishWorkers();
  EXPECT_EQ(Outcome().Clicks + Outcome().Holds, 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ButtonClickThreadTest, ClickOfAControlDestroyedBeforeItRunsDoesNothing) {
  auto& row = Window().Add<ui::Rectangle>();
  TButtonClickThread::SetParams(HoldAction(), ControlClickAction(), &row);
  const uint64_t decided = TButtonClickThread::PressesDecided();
  TButtonClickThread::ButtonUp();
  // The click is queued to the main thread, which does not serve it while it waits here.
  ASSERT_TRUE(WaitWithoutServing([&] { return TButtonClickThread::PressesDecided() > decided; }));
  Window().RemoveChild(row);  // the row goes before the click reaches the main thread
  FinishWorkers();
  EXPECT_EQ(Outcome().Clicks, 0);
  // A press that names no control clicks with none.
  TButtonClickThread::Init();
  TButtonClickThread::SetParams(HoldAction(), ControlClickAction(), nullptr);
  TButtonClickThread::ButtonUp();
  ASSERT_TRUE(WaitForAction(0));
  EXPECT_EQ(Outcome().ClickedControl, nullptr);
}

TEST_F(ButtonClickThreadTest, ExceptionOfAnActionIsShownOnceAndEndsTheWorker) {
  TButtonClickThread::SetParams([] { throw std::runtime_error("boom"); }, ClickAction());
  // Exactly 200 ms decides a hold, so the throwing hold action runs on the worker.
  fNow += 200;
  ASSERT_TRUE(WaitUntil([&] { return !Messages().empty(); }));
  EXPECT_EQ(TButtonClickThread::Instance(), nullptr);
  // Presses reach nothing now.
  TButtonClickThread::SetParams(HoldAction(), ClickAction());
  TButtonClickThread::ButtonUp();
  FinishWorkers();
  // The failure is shown once, with the method name in front of the message, and later presses add
  // nothing because no worker remains.
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Method: TButtonClickThread.Execute. Exception message: boom"});
  EXPECT_EQ(Outcome().Clicks + Outcome().Holds, 0);
}

TEST_F(ButtonClickThreadTest, OneWorkerPerProgramEndedByItsWindow) {
  TButtonClickThread* first = TButtonClickThread::Instance();
  // A second Init keeps the existing worker rather than starting another.
  TButtonClickThread::Init();
  EXPECT_EQ(TButtonClickThread::Instance(), first);
  EXPECT_EQ(Window().ThreadFactory().ThreadRegistry().Count(), 1);
  // Held in a measurement when the window closes: the close still ends it.
  TButtonClickThread::SetParams(HoldAction(), ClickAction());
  FinishWorkers();
  EXPECT_EQ(TButtonClickThread::Instance(), nullptr);
  // With no worker, these calls do nothing and show no message.
  TButtonClickThread::SetParams(HoldAction(), ClickAction());
  TButtonClickThread::ButtonUp();
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ButtonClickThreadTest, PressesFromAnotherThreadAreMeasuredToo) {
  // SetParams, the clock moves and ButtonUp all come from a thread that is not the main one; the
  // 50 ms press is still decided as a click.
  std::thread presser([this] {
    TButtonClickThread::SetParams(HoldAction(), ClickAction());
    fNow += 50;
    TButtonClickThread::ButtonUp();
  });
  presser.join();
  ASSERT_TRUE(WaitForAction(0));
  FinishWorkers();
  EXPECT_EQ(Outcome().Clicks, 1);
}

}  // namespace
}  // namespace tunesorter::testing
