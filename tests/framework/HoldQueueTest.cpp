// The queue-and-hold core of the listeners: what its destructor does with a thread that does
// not finish in time.
#include "framework/HoldQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {
namespace {

// Installs a main-thread handler for unhandled exceptions that records each message and then sets
// fReported; TearDown removes it so later tests get the default handling.
class HoldQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThread::SetUnhandledExceptionHandler([this](std::exception_ptr AError) {
      try {
        std::rethrow_exception(AError);
      } catch (const std::exception& e) {
        fHandled.push_back(e.what());
      }
      // Set only after the push, so a waiter woken by it already sees the message.
      fReported.SetEvent();
    });
  }
  void TearDown() override { MainThread::SetUnhandledExceptionHandler(nullptr); }

  std::vector<std::string> fHandled;
  ManualResetEvent fReported;
};

TEST_F(HoldQueueTest, DestroyReportsAThreadThatDoesNotFinishInTimeAndStillWaitsForIt) {
  ManualResetEvent entered;
  std::atomic<bool> laterRan{false};
  {
    // The second argument is the wait limit; the next test passes 0 for no limit.
    HoldQueue queue(Thread::New<HoldQueueThread>(uint16_t{10}), 100);
    // The first call keeps the thread busy until the destructor has reported it.
    queue.Post({[&] {
                  entered.SetEvent();
                  // Keeps the thread busy until the destructor has reported it, or at most 10 s.
                  fReported.WaitFor(10000);
                },
                false});
    queue.Post({[&] { laterRan = true; }, false});
    // Makes sure the thread is inside the first call before the scope ends, so the destructor
    // meets a busy thread.
    ASSERT_TRUE(entered.WaitFor(10000));
  }
  EXPECT_TRUE(laterRan) << "the call accepted before the destructor still ran";
  // Exactly one report, and it names the suspended thread.
  ASSERT_EQ(fHandled.size(), 1u);
  EXPECT_NE(fHandled[0].find("Looks like the thread has been suspended"), std::string::npos)
      << fHandled[0];
}

TEST_F(HoldQueueTest, WithoutALimitASlowThreadIsNotReported) {
  std::atomic<bool> ran{false};
  {
    HoldQueue queue(Thread::New<HoldQueueThread>(uint16_t{1}), 0);
    queue.Post({[&] {
                  // Sleeping 300 ms would be slow under any limit, but with 0 nothing is reported
                  // and the call still completes.
                  Thread::Sleep(300);
                  ran = true;
                },
                false});
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(fHandled.empty());
}

}  // namespace
}  // namespace tunesorter
