/*
 * Tests Thread, MainThread and ManualResetEvent. ProcThread turns a lambda into the thread body,
 * and the tests use it to check suspended start, exit codes, the termination flag and exceptions
 * escaping the body. The MainThread tests show that Synchronize and Queue calls from a worker run
 * on the main thread in call order. Those calls run only while the main thread serves them through
 * WaitFor, CheckSynchronize or ServeUntil.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {
namespace {

class ProcThread : public Thread {
 public:
  // With ASuspended true the thread is created but its body waits for Start.
  ProcThread(bool ASuspended, std::function<void(ProcThread&)> AProc)
      : Thread(ASuspended), fProc(std::move(AProc)) {}
  // Waits for the body before the lambda, which refers to test locals, is destroyed.
  ~ProcThread() override { WaitFor(); }
  using Thread::SetReturnValue;

 protected:
  void Execute() override { fProc(*this); }

 private:
  std::function<void(ProcThread&)> fProc;
};

TEST(MainThreadTest, SynchronizeAndQueueRunOnMainThreadInCallOrder) {
  std::vector<std::string> order;  // touched on the main thread only
  std::atomic<bool> workerSawMain{false};
  auto* worker = Thread::New<ProcThread>(false, [&](ProcThread&) {
    Thread::Queue([&] { order.push_back("queued 1"); });
    Thread::Synchronize([&] {
      workerSawMain = MainThread::IsMainThread();
      order.push_back("synchronized");
    });
    Thread::Queue([&] { order.push_back("queued 2"); });
  });
  worker->WaitFor();  // serves the calls while it waits
  // Runs the last queued call if the worker ended before WaitFor served it.
  MainThread::CheckSynchronize();
  delete worker;
  EXPECT_TRUE(workerSawMain);
  // One queue keeps call order across Queue and Synchronize.
  EXPECT_EQ(order, (std::vector<std::string>{"queued 1", "synchronized", "queued 2"}));
}

TEST(MainThreadTest, SynchronizeOnMainThreadRunsAtOnce) {
  bool ran = false;
  // On the main thread the call runs directly instead of waiting to be served, which would never
  // happen.
  MainThread::Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(MainThreadTest, ExceptionOfSynchronizedCallReachesTheWorker) {
  std::string caught;
  auto* worker = Thread::New<ProcThread>(false, [&](ProcThread&) {
    try {
      // The exception is carried back and rethrown in the calling worker.
      Thread::Synchronize([] { throw std::runtime_error("boom"); });
    } catch (const std::exception& e) {
      caught = e.what();
    }
  });
  worker->WaitFor();
  delete worker;
  EXPECT_EQ(caught, "boom");
}

TEST(MainThreadTest, ExceptionOfQueuedCallGoesToTheHandler) {
  std::string handled;
  MainThread::SetUnhandledExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      handled = ex.what();
    }
  });
  bool after = false;
  MainThread::Queue([] { throw std::runtime_error("queued failure"); });
  MainThread::Queue([&] { after = true; });
  // Serves the queue here; the failing call goes to the handler and the next call still runs.
  MainThread::CheckSynchronize();
  // Reset so later tests see no handler.
  MainThread::SetUnhandledExceptionHandler(nullptr);
  EXPECT_EQ(handled, "queued failure");
  EXPECT_TRUE(after);  // the list goes on after a failing call
}

TEST(MainThreadTest, ServeUntilTimesOutWhenTheConditionStaysFalse) {
  const uint64_t start = TickCount();
  EXPECT_FALSE(MainThread::ServeUntil([] { return false; }, 120, 20));
  // Allows 10 below the 120 limit for timer granularity.
  EXPECT_GE(TickCount() - start, 110u);
}

TEST(ThreadTest, SuspendedThreadRunsOnlyAfterStartAndReportsItsExitCode) {
  std::atomic<bool> ran{false};
  ManualResetEvent release;
  auto* thread = Thread::New<ProcThread>(true, [&](ProcThread& self) {
    ran = true;
    release.WaitFor();
    self.SetReturnValue(7);
  });
  // Gives a thread that had started by mistake time to set ran.
  Thread::Sleep(30);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(thread->Started());
  EXPECT_EQ(thread->ExitCode(), Thread::kStillActive);
  thread->Start();
  // Started becomes true only once the body is running, after Start.
  ASSERT_TRUE(MainThread::ServeUntil([&] { return thread->Started(); }, 5000));
  EXPECT_EQ(thread->ExitCode(), Thread::kStillActive);
  release.SetEvent();
  // WaitFor returns the value set with SetReturnValue.
  EXPECT_EQ(thread->WaitFor(), 7u);
  EXPECT_TRUE(ran);
  delete thread;
}

TEST(ThreadTest, TerminateSetsTheFlagSeenByTheBody) {
  auto* thread = Thread::New<ProcThread>(false, [](ProcThread& self) {
    while (!self.Terminated()) Thread::Sleep(1);
  });
  // Terminate only sets the flag, so the body ends on its next poll.
  thread->Terminate();
  thread->WaitFor();
  EXPECT_TRUE(thread->Finished());
  delete thread;
}

TEST(ThreadTest, FreeOnTerminateThreadQueuesItsEndNotificationToTheMainThread) {
  std::atomic<bool> ended{false};
  bool notifiedOnMain = false;
  bool notified = false;
  AnonymousThread* thread = AnonymousThread::Create([&] { ended = true; });
  thread->SetOnTerminate([&] {
    notified = true;
    notifiedOnMain = MainThread::IsMainThread();
  });
  thread->Start();
  // The thread frees itself after it ends, so the pointer must not be used after Start.
  thread = nullptr;  // it deletes itself
  // The end notification is queued, so it runs only while ServeUntil serves the main thread.
  EXPECT_TRUE(MainThread::ServeUntil([&] { return notified; }, 5000));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(notifiedOnMain);
}

TEST(ThreadTest, ExceptionEscapingTheBodyIsKept) {
  auto* thread =
      Thread::New<ProcThread>(false, [](ProcThread&) { throw std::runtime_error("body failed"); });
  thread->WaitFor();
  // The body's exception is kept, not rethrown by WaitFor.
  ASSERT_TRUE(thread->FatalException());
  EXPECT_THROW(std::rethrow_exception(thread->FatalException()), std::runtime_error);
  delete thread;
}

TEST(ManualResetEventTest, StaysSignalledUntilReset) {
  ManualResetEvent event;
  // An unset event times out and returns false.
  EXPECT_FALSE(event.WaitFor(10));
  event.SetEvent();
  EXPECT_TRUE(event.WaitFor(0));
  // Waiting does not reset a manual-reset event.
  EXPECT_TRUE(event.WaitFor(0));
  event.ResetEvent();
  EXPECT_FALSE(event.IsSet());
  // Sets the event while WaitFor below is blocked.
  std::thread setter([&] {
    Thread::Sleep(20);
    event.SetEvent();
  });
  EXPECT_TRUE(event.WaitFor(5000));
  setter.join();
}

}  // namespace
}  // namespace tunesorter
