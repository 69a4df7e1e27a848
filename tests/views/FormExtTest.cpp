#include "views/FormExt.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/MainThread.h"
#include "platform/Sync.h"

using namespace tunesorter;

namespace {

class TTestForm : public TFormExt {
 public:
  int fQueries = 0;
  int fCloses = 0;
  bool fAllow = true;
  ui::CloseAction fAction = ui::CloseAction::Hide;

 protected:
  void FormCloseQuery(bool& ACanClose) override {
    ++fQueries;
    ACanClose = fAllow;
  }
  void FormClose(ui::CloseAction& AAction) override {
    ++fCloses;
    AAction = fAction;
  }
};

}  // namespace

TEST(FormExt, CloseWithoutWorkersClosesOnTheSecondPass) {
  TTestForm form;
  form.Show();
  EXPECT_FALSE(form.Close()) << "the first request is refused";
  EXPECT_EQ(form.fQueries, 1);
  EXPECT_EQ(form.fCloses, 0);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return form.fCloses == 1; }, 5000));
  EXPECT_FALSE(form.IsVisible());
  EXPECT_EQ(form.fQueries, 1) << "the descendant is asked once";
}

TEST(FormExt, RefusedQueryKeepsTheWindowAndStartsNothing) {
  TTestForm form;
  form.fAllow = false;
  form.Show();
  EXPECT_FALSE(form.Close());
  EXPECT_FALSE(form.IsFinishingThreads());
  MainThread::ServeUntil([] { return false; }, 100);
  EXPECT_EQ(form.fCloses, 0);
  EXPECT_TRUE(form.IsVisible());
}

// A worker that is not freed on termination keeps the window open until its owner frees it.
TEST(FormExt, CloseWaitsForAWorkerThatIsNotFreedOnTermination) {
  TTestForm form;
  form.Show();
  std::atomic<bool> sawTerminate{false};
  TThreadExt* worker = form.ThreadFactory().CreateThread(
      [&](TThreadExt* AThread) {
        while (!AThread->Terminated()) Thread::Sleep(5);
        sawTerminate = true;
      },
      false);
  EXPECT_FALSE(form.Close());
  EXPECT_TRUE(form.IsFinishingThreads());
  // The worker ends at the termination request, but stays registered until it is freed.
  ASSERT_TRUE(MainThread::ServeUntil([&] { return sawTerminate.load(); }, 5000));
  MainThread::ServeUntil([] { return false; }, 900);  // two polls of the waiter
  EXPECT_EQ(form.fCloses, 0);
  EXPECT_TRUE(form.IsVisible());
  // A second request while finishing is refused and does not ask the descendant again.
  EXPECT_FALSE(form.Close());
  EXPECT_EQ(form.fQueries, 1);

  worker->WaitFor();
  delete worker;
  ASSERT_TRUE(MainThread::ServeUntil([&] { return form.fCloses == 1; }, 5000));
  EXPECT_FALSE(form.IsVisible());
}

TEST(FormExt, DescendantCanKeepTheWindowAtTheLastStep) {
  TTestForm form;
  form.fAction = ui::CloseAction::None;
  form.Show();
  EXPECT_FALSE(form.Close());
  ASSERT_TRUE(MainThread::ServeUntil([&] { return form.fCloses == 1; }, 5000));
  EXPECT_TRUE(form.IsVisible());
  EXPECT_FALSE(form.IsFinishingThreads());
  // And a later close goes through the whole sequence again.
  form.fAction = ui::CloseAction::Hide;
  EXPECT_FALSE(form.Close());
  ASSERT_TRUE(MainThread::ServeUntil([&] { return form.fCloses == 2; }, 5000));
  EXPECT_EQ(form.fQueries, 2);
  EXPECT_FALSE(form.IsVisible());
}
