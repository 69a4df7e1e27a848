/*
 * Tests TBaseThread's hold protocol through TestWorker, whose Execute runs a body given at
 * construction, usually the Loop of hold point and counted step. The main thread asks for holds
 * and releases with DoHold and DoUnHold and waits with WaitForKind, where kind 1 waits for the
 * hold, kind 0 for the release and the third argument is the suspended time-out, 0 meaning none.
 * The tests show that this wait serves queued main-thread calls and Sync requests, so a worker
 * blocked on one can still reach its hold point. AssertionOf turns EAssertionFailed into its
 * message for comparison; trigger waits and Sync's log lines are also checked.
 */
#include "framework/BaseThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "framework/Exceptions.h"
#include "framework/Logger.h"
#include "platform/MainThread.h"

namespace tunesorter {
namespace {

// Re-exports protected members so tests can call HoldPoint and Sync and write the trigger array
// under its own lock.
class TestWorker : public TBaseThread {
 public:
  TestWorker(bool AStartNow, std::function<void(TestWorker&)> ABody)
      : TBaseThread(AStartNow, "TestWorker"), fBody(std::move(ABody)) {}
  // The thread is stopped and joined here, before fBody and fSteps are destroyed, because the
  // running body uses both.
  ~TestWorker() override { StopAndJoin(); }

  using TBaseThread::csThreadTriggerFieldAccess;
  using TBaseThread::fTriggerArray;
  using TBaseThread::HoldPoint;
  using TBaseThread::Sync;

  // The usual worker loop: a hold point and one counted step per pass.
  static void Loop(TestWorker& AThread) {
    // Terminated is checked again after HoldPoint so that a worker released from its hold by
    // termination leaves without counting one more step.
    while (!AThread.Terminated()) {
      AThread.HoldPoint();
      if (AThread.Terminated()) break;
      ++AThread.fSteps;
      Thread::Sleep(1);
    }
  }

  // Atomic because the worker increments it while the main thread reads it.
  std::atomic<int> fSteps{0};

 protected:
  void Execute() override { fBody(*this); }

 private:
  std::function<void(TestWorker&)> fBody;
};

// Returns the message of an EAssertionFailed thrown by AProc and stores its unit name in AUnit
// when one is given; "no assertion" means nothing was thrown, so it shows up as a mismatch. Other
// exceptions pass through.
std::string AssertionOf(const std::function<void()>& AProc, std::string* AUnit = nullptr) {
  try {
    AProc();
  } catch (const EAssertionFailed& e) {
    if (AUnit) *AUnit = e.UnitName();
    return e.Message();
  }
  return "no assertion";
}

TEST(BaseThreadTest, WorkerCreatedHeldParksUntilReleasedAndHoldsAgainOnRequest) {
  // AStartNow false: the worker starts held and must reach the held state without ever stepping.
  auto* worker = Thread::New<TestWorker>(false, &TestWorker::Loop);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return worker->IsHolded(); }, 10000));
  EXPECT_EQ(worker->HoldState(), TBaseThread::kHeld);
  // Thirty milliseconds with the count still 0 shows the held worker runs no step.
  Thread::Sleep(30);
  EXPECT_EQ(worker->fSteps, 0);

  worker->DoUnHold();
  EXPECT_EQ(worker->WaitForKind(0, 100, 10000), Thread::kStillActive);
  EXPECT_EQ(worker->HoldState(), TBaseThread::kRunning);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return worker->fSteps > 0; }, 10000));

  worker->DoHold();
  worker->WaitForKind(1, 100, 10000);
  EXPECT_TRUE(worker->IsHolded());
  // A step count that stays the same across the sleep shows the worker is really parked, not
  // merely flagged.
  const int steps = worker->fSteps;
  Thread::Sleep(30);
  EXPECT_EQ(worker->fSteps, steps);
  delete worker;  // terminates, releases and joins the held worker
}

TEST(BaseThreadTest, WaitForKindWithoutTheMatchingRequestFailsAtOnce) {
  auto* worker = Thread::New<TestWorker>(true, &TestWorker::Loop);
  const std::string doHold = "The command \"DoHold\" was not executed, it may freeze";
  const std::string doUnHold = "The command \"DoUnHold\" was not executed, it may freeze";
  struct Case {
    bool fHoldRequested;
    uint8_t fKind;
    std::string fExpected;
  };
  // Each case makes one request and then waits for a kind that does not match it; for example,
  // after DoHold a wait of kind 0 fails naming DoUnHold, and kind 2 names DoHold whichever request
  // came last.
  for (const Case& c : {Case{false, 1, doHold}, Case{true, 0, doUnHold}, Case{false, 2, doHold},
                        Case{true, 2, doHold}}) {
    if (c.fHoldRequested)
      worker->DoHold();
    else
      worker->DoUnHold();
    std::string unit;
    // The kind is streamed as int because a uint8_t would print as a character.
    EXPECT_EQ(AssertionOf([&] { worker->WaitForKind(c.fKind, 100, 10000); }, &unit), c.fExpected)
        << int(c.fKind);
    EXPECT_EQ(unit, "BaseThreadClassUnit");
  }
  delete worker;
}

TEST(BaseThreadTest, HoldWaitOnABusyWorkerEndsWhenItParksOrFailsAfterTheSuspendedTimeOut) {
  ManualResetEvent busy;  // the worker's long step lasts while this is unset
  auto* worker = Thread::New<TestWorker>(true, [&](TestWorker& AThread) {
    busy.WaitFor();
    TestWorker::Loop(AThread);
  });
  worker->DoHold();
  const uint64_t start = TickCount();
  // With a 300 ms limit and the worker stuck in its first step, the wait fails with the suspended
  // message, and the check below shows that it waited rather than failing at once.
  EXPECT_EQ(AssertionOf([&] { worker->WaitForKind(1, 100, 300); }),
            "Looks like the thread has been suspended");
  EXPECT_GE(TickCount() - start, 250u);
  // With no time-out limit the wait lasts until the worker reaches its hold point; here a call
  // queued to the main thread ends the long step while the main thread waits.
  MainThread::Queue([&] { busy.SetEvent(); });
  worker->WaitForKind(1, 100, 0);
  EXPECT_TRUE(worker->IsHolded());
  delete worker;
}

TEST(BaseThreadTest, MainThreadServesTheWorkersSyncWhileWaitingForItToPark) {
  std::atomic<bool> ranOnMain{false};
  auto* worker = Thread::New<TestWorker>(true, [&](TestWorker& AThread) {
    // This Sync happens before the first hold point while the main thread sits in WaitForKind, so
    // the wait must run it or the worker never parks; ranOnMain records where it ran.
    AThread.Sync([&] { ranOnMain = MainThread::IsMainThread(); }, "before parking");
    TestWorker::Loop(AThread);
  });
  worker->DoHold();
  worker->WaitForKind(1, 100, 10000);
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(worker->IsHolded());
  delete worker;
}

TEST(BaseThreadTest, ReleaseWaitOnAWorkerThatNeverPassedAHoldPointWaitsForOne) {
  ManualResetEvent gate;
  auto* worker = Thread::New<TestWorker>(true, [&](TestWorker& AThread) {
    gate.WaitFor();
    TestWorker::Loop(AThread);
  });
  // Undetermined: the worker is blocked at the gate and has passed no hold point yet.
  EXPECT_EQ(worker->HoldState(), TBaseThread::kHoldUndetermined);
  MainThread::Queue([&] { gate.SetEvent(); });  // runs during the wait below
  // The release wait runs the queued gate opening, and the worker then reaches a hold point, which
  // makes the state kRunning.
  worker->WaitForKind(0, 100, 10000);
  EXPECT_EQ(worker->HoldState(), TBaseThread::kRunning);
  EXPECT_TRUE(gate.IsSet());
  delete worker;
}

TEST(BaseThreadTest, WaitForHoldedAndUnHoldedFollowTheWorker) {
  auto* worker = Thread::New<TestWorker>(true, &TestWorker::Loop);
  worker->DoHold();
  worker->WaitForHolded();
  EXPECT_TRUE(worker->IsHolded());
  worker->DoUnHold();
  worker->WaitForUnHolded();
  EXPECT_FALSE(worker->IsHolded());
  delete worker;
}

TEST(BaseThreadTest, TriggerWait) {
  // After 50 ms the worker marks trigger 1 active, taking the same lock the test uses to resize
  // the array.
  auto* worker = Thread::New<TestWorker>(true, [](TestWorker& AThread) {
    Thread::Sleep(50);
    std::lock_guard lock(AThread.csThreadTriggerFieldAccess);
    AThread.fTriggerArray[1].ActiveStatus = 1;
  });
  EXPECT_EQ(AssertionOf([&] { worker->WaitForTrigger(2, 10, 10000); }),
            "TriggerIndex out of range");  // the array is still empty
  {
    std::lock_guard lock(worker->csThreadTriggerFieldAccess);
    worker->fTriggerArray.resize(2);
  }
  // With two entries the valid indexes are 0 and 1, so 2 is still out of range.
  EXPECT_EQ(AssertionOf([&] { worker->WaitForTrigger(2, 10, 10000); }),
            "TriggerIndex out of range");
  // Returns once the worker has set entry 1 active.
  worker->WaitForTrigger(1, 10, 10000);
  worker->WaitFor();
  EXPECT_EQ(worker->WaitForTrigger(1, 10, 10000), 0u);  // the exit code of the ended worker
  delete worker;
}

TEST(BaseThreadTest, SyncWritesItsTraceLinesAndPassesExceptionsOn) {
  testing::TempDir dir;
  // Logging with one CRLF per line, the '\\' layout, so each Sync trace line can be split out
  // below.
  TLogger::Init(dir.Root(), 1000, true, true, '\\', "log");
  std::string caught;
  auto* worker = Thread::New<TestWorker>(true, [&](TestWorker& AThread) {
    // The inner Sync is issued from within the outer one, so the inner call is made while the
    // outer is still in progress.
    AThread.Sync([&] { AThread.Sync([] {}, "inner"); }, "outer");
    try {
      // The exception thrown on the main thread comes back to this worker with its message intact.
      AThread.Sync([] { throw Exception("failed on main"); });
    } catch (const Exception& e) {
      caught = e.what();
    }
    AThread.Sync([] {});  // the count is back to 0: no "SyncCount" line
  });
  // Waiting for the worker to end puts every line in the queue before UnInit drains it.
  worker->WaitFor();
  delete worker;
  TLogger::UnInit();
  EXPECT_EQ(caught, "failed on main");
  std::vector<std::string> lines;
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Log"))
    text += testing::ReadFile(entry.path());
  size_t start = 0;
  while (start < text.size()) {
    // Each line ends in CRLF; the part after the second ';' is kept so the timestamps do not enter
    // the comparison.
    const size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    lines.push_back(line.substr(line.find(';', line.find(';') + 1) + 1));  // after date;time;
    start = end + 2;
  }
  // The outer comment and Before line come first, then the inner comment and "SyncCount > 0 : 1"
  // because the outer call is still counted, then the inner Before and After lines, then the outer
  // After line. The throwing Sync writes a Before line but no After line, so two Before lines
  // follow each other.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "SyncComment: outer",
                       "TBaseThread.Sync.Before Synchronize(Proc); outer",
                       "SyncComment: inner",
                       "SyncCount > 0 : 1",
                       "TBaseThread.Sync.Before Synchronize(Proc); inner",
                       "TBaseThread.Sync.After Synchronize(Proc); inner",
                       "TBaseThread.Sync.After Synchronize(Proc); outer",
                       "TBaseThread.Sync.Before Synchronize(Proc); ",
                       "TBaseThread.Sync.Before Synchronize(Proc); ",
                       "TBaseThread.Sync.After Synchronize(Proc); ",
                   }));
}

}  // namespace
}  // namespace tunesorter
