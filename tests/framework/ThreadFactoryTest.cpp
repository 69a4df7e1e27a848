/*
 * Tests for TThreadFactory and the TThreadExt threads it creates and registers. A thread stays in
 * the factory's registry until its object is destroyed. An inheritable worker parks between jobs
 * until a client adds parameters and unholds it. A failing body reports its message through the
 * main thread. Because much of this flows through the main thread, each test calls
 * MainThread::ServeUntil, which serves the main thread until a condition holds or the time limit
 * passes.
 */
#include "framework/ThreadFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"

namespace tunesorter {
namespace {

// A worker of the usual inheritable shape: hold, wait for parameters, work.
class ParamWorker : public TThreadExt {
 public:
  std::atomic<int> fWorkDone{0};
  std::atomic<int> fLastParam{-1};
  std::atomic<bool> fParked{false};
  // Shared by every ParamWorker, so tests compare the count before and after a delete rather than
  // against zero.
  static std::atomic<int> sUnInitialized;

 protected:
  void Execute() override {
    for (;;) {
      // Each loop turn parks the worker. WaitForParams then returns either with new parameters or
      // because termination was requested, which is why the Terminated check comes before the work
      // is counted.
      HoldThread();
      fParked = true;
      WaitForParams();
      fParked = false;
      if (Terminated()) break;
      ++fWorkDone;
    }
  }
  // The test expects this to read the value the client added before UnHoldThread, so that value is
  // already in fLastParam when fWorkDone rises.
  void MountParams() override { fLastParam = ThreadParams()->AsInteger(0); }
  void Initializing() override {}
  void UnInitializing() override { ++sUnInitialized; }
};
std::atomic<int> ParamWorker::sUnInitialized{0};

// Creating this through the factory throws from the constructor and leaves nothing registered.
class BareWorker : public TThreadExt {};  // overrides none of the hooks

// Captures what reaches the main thread's unhandled-exception handler during a test.
class HandlerCapture {
 public:
  HandlerCapture() {
    // Only exceptions derived from std::exception are recorded; fOnMain records whether each one
    // arrived on the main thread.
    MainThread::SetUnhandledExceptionHandler([this](std::exception_ptr AError) {
      try {
        std::rethrow_exception(AError);
      } catch (const std::exception& e) {
        fMessages.push_back(e.what());
        fOnMain.push_back(MainThread::IsMainThread());
      }
    });
  }
  // Clears the handler so a later failure cannot write into this destroyed object.
  ~HandlerCapture() { MainThread::SetUnhandledExceptionHandler(nullptr); }
  std::vector<std::string> fMessages;  // main thread only
  std::vector<bool> fOnMain;
};

TEST(ThreadFactoryTest, ClientHandsParametersToAParkedWorkerAndTerminateWakesIt) {
  TThreadFactory factory;
  // With false the worker starts at once and reaches its parked state without any call to Start.
  auto* worker = factory.CreateThreadClassOf<ParamWorker>(false);
  EXPECT_EQ(worker->ThreadType(), ttInheritable);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return worker->fParked.load(); }, 10000, 5));
  // Parameters are added while the worker is parked, and only then is it released; the order
  // matters so that MountParams sees the value.
  worker->ThreadParams()->Add(int32_t(42));
  worker->UnHoldThread();
  ASSERT_TRUE(MainThread::ServeUntil([&] { return worker->fWorkDone == 1; }, 10000, 5));
  EXPECT_EQ(worker->fLastParam, 42);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return worker->fParked.load(); }, 10000, 5));
  // Parked in WaitForParams: the release of TerminateAllThreads comes after the request, so the
  // worker sees it before doing more work.
  factory.TerminateAllThreads();
  worker->WaitFor();
  EXPECT_EQ(worker->fWorkDone, 1);
  const int uninitialized = ParamWorker::sUnInitialized;
  // The body has ended, but a thread that does not free itself stays registered until its owner
  // deletes it.
  EXPECT_EQ(factory.ThreadRegistry().Count(), 1);
  // Deleting runs UnInitializing once and removes the thread from the registry.
  delete worker;
  EXPECT_EQ(ParamWorker::sUnInitialized, uninitialized + 1);
  EXPECT_EQ(factory.ThreadRegistry().Count(), 0);
}

TEST(ThreadFactoryTest, RegistryFollowsTheLivesOfTheThreadsAndReportsBadIndexes) {
  TThreadFactory factory;
  auto& registry = factory.ThreadRegistry();
  // With true the thread waits for Start. The second one is never started, yet it can still be
  // deleted.
  auto* first = factory.CreateThread([](TThreadExt*) {}, true);
  auto* second = factory.CreateThread([](TThreadExt*) {}, true);
  EXPECT_EQ(first->ThreadType(), ttAnonymous);
  ASSERT_EQ(registry.Count(), 2);
  EXPECT_EQ(registry.ThreadByIndex(0), first);
  EXPECT_EQ(registry.ThreadByIndex(1), second);
  try {
    registry.ThreadByIndex(2);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "ThreadByIndex: Index out of range");
  }
  first->Start();
  delete first;  // joins, then leaves the registry
  EXPECT_EQ(registry.Count(), 1);
  EXPECT_EQ(registry.ThreadByIndex(0), second);
  delete second;  // never started
  EXPECT_EQ(registry.Count(), 0);
  // Unregistering a thread that is not in the registry, even a deleted one, is a no-op.
  registry.UnRegisterThread(second);  // absent: nothing happens
}

TEST(ThreadFactoryTest, InheritableThreadWithoutItsHooksFailsInItsConstructor) {
  TThreadFactory factory;
  try {
    factory.CreateFreeOnTerminateThreadClassOf<BareWorker>(false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TThreadExt.Initializing: The method must be overloaded");
  }
  EXPECT_EQ(factory.ThreadRegistry().Count(), 0);
}

TEST(ThreadFactoryTest, ExceptionOfABodyReachesTheMainThreadAfterTheObjectIsGone) {
  HandlerCapture capture;
  TThreadFactory factory;
  std::atomic<int> registeredAtRaise{-1};
  factory.CreateFreeOnTerminateThread(
      [&](TThreadExt* AThread) {
        // Inside the body the thread is still registered (count 1). By the time the handler sees
        // the message, the free-on-terminate object is gone (count 0).
        registeredAtRaise = factory.ThreadRegistry().Count();
        EXPECT_FALSE(AThread->Terminated());
        throw Exception("M: the body failed");
      },
      false);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return !capture.fMessages.empty(); }, 10000, 5));
  EXPECT_EQ(registeredAtRaise, 1);
  EXPECT_EQ(factory.ThreadRegistry().Count(), 0);  // destroyed before the message was raised
  EXPECT_EQ(capture.fMessages, std::vector<std::string>{"M: the body failed"});
  EXPECT_EQ(capture.fOnMain, std::vector<bool>{true});

  // A replaced handler receives the message on the main thread instead; the thread's own
  // termination was requested by the failure.
  std::string received;
  bool receivedOnMain = false;
  auto* thread = factory.CreateThread([](TThreadExt*) { throw Exception("second"); }, true);
  // A per-thread SetOnException receiver takes the message in place of the global handler, so
  // capture stays at one message.
  thread->SetOnException([&](const std::string& AMessage) {
    received = AMessage;
    receivedOnMain = MainThread::IsMainThread();
  });
  thread->Start();
  thread->WaitFor();
  // An exception in the body leaves Terminated set and its text available through
  // ExceptionMessage.
  EXPECT_TRUE(thread->Terminated());
  EXPECT_EQ(thread->ExceptionMessage(), "second");
  delete thread;
  // The message arrives only when the main thread is served, which here happens after the object
  // has been deleted.
  ASSERT_TRUE(MainThread::ServeUntil([&] { return !received.empty(); }, 10000, 5));
  EXPECT_EQ(received, "second");
  EXPECT_TRUE(receivedOnMain);
  EXPECT_EQ(capture.fMessages.size(), 1u);
}

TEST(ThreadFactoryTest, FinishAllThreadsWithAnEmptyRegistryCallsTheClosureWithoutAPause) {
  TThreadFactory factory;
  bool finished = false;
  bool onMain = false;
  // With no threads, FinishAllThreads posts the closure to the main thread and returns at once.
  // The closure runs on the next serve, well within 350 ms.
  factory.FinishAllThreads([&] {
    finished = true;
    onMain = MainThread::IsMainThread();
  });
  EXPECT_FALSE(finished);  // returns at once; the closure comes through the main thread
  EXPECT_TRUE(MainThread::ServeUntil([&] { return finished; }, 350, 5));
  EXPECT_TRUE(onMain);
}

TEST(ThreadFactoryTest, FinishAllThreadsWaitsForTheOwnerToFreeAThreadItKeeps) {
  TThreadFactory factory;
  auto loop = [](TThreadExt* AThread) {
    while (!AThread->Terminated()) Thread::Sleep(1);
  };
  // This thread is not free-on-terminate, so after TerminateAllThreads ends its loop it stays
  // registered until deleted. Until then FinishAllThreads holds back its closure, which is why the
  // 900 ms wait comes out false.
  auto* kept = factory.CreateThread(loop, false);
  factory.CreateFreeOnTerminateThread(loop, false);
  factory.CreateFreeOnTerminateThreadClassOf<ParamWorker>(false);
  EXPECT_EQ(factory.ThreadRegistry().Count(), 3);
  bool finished = false;
  factory.FinishAllThreads([&] { finished = true; });
  EXPECT_TRUE(
      MainThread::ServeUntil([&] { return factory.ThreadRegistry().Count() == 1; }, 10000, 5));
  EXPECT_FALSE(MainThread::ServeUntil([&] { return finished; }, 900, 5));
  EXPECT_TRUE(kept->Finished());  // its body has ended, but it is still registered
  delete kept;
  EXPECT_TRUE(MainThread::ServeUntil([&] { return finished; }, 10000, 5));
}

TEST(ThreadFactoryTest, TerminateAllThreadsCopesWithThreadsLeavingDuringTheWalk) {
  for (int round = 0; round < 3; ++round) {
    TThreadFactory factory;
    std::atomic<int> running{0};
    for (int i = 0; i < 40; ++i) {
      factory.CreateFreeOnTerminateThread(
          [&, i](TThreadExt* AThread) {
            ++running;
            // Some end on their own while the walk runs; the rest end on its request.
            while (!AThread->Terminated() && !(i % 3 == 0 && running == 40)) Thread::Sleep(1);
          },
          false);
    }
    ASSERT_TRUE(MainThread::ServeUntil([&] { return running == 40; }, 10000, 1));
    factory.TerminateAllThreads();
    EXPECT_TRUE(
        MainThread::ServeUntil([&] { return factory.ThreadRegistry().Count() == 0; }, 10000, 5));
  }
}

TEST(ThreadFactoryTest, RegisterThreadTakesAThreadMadeElsewhere) {
  TThreadFactory factory;
  ManualResetEvent release;
  // A thread created directly rather than through the factory; after RegisterThread the test
  // expects it to free itself on termination.
  TThreadExt* outsider =
      TThreadExt::Create([&](TThreadExt*) { release.WaitFor(); }, nullptr, nullptr, true, false);
  factory.RegisterThread(outsider);
  EXPECT_TRUE(outsider->FreeOnTerminate());
  outsider->Start();
  EXPECT_EQ(factory.ThreadRegistry().Count(), 1);
  bool finished = false;
  // FinishAllThreads is called while the body is still blocked; the closure can only run after
  // release lets the body end and the thread leave the registry.
  factory.FinishAllThreads([&] { finished = true; });
  release.SetEvent();
  EXPECT_TRUE(MainThread::ServeUntil([&] { return finished; }, 10000, 5));
  EXPECT_EQ(factory.ThreadRegistry().Count(), 0);
}

}  // namespace
}  // namespace tunesorter
