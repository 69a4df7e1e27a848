/*
 * Tests hint windows attached to controls. SetHint creates one TfrmHint per control, owned by that
 * control and driven by its own show-timer thread. Setting the hint again reuses the window and
 * only replaces its text. ShowHint with true shows the hint at the cursor. It hides soon after the
 * cursor leaves, even without a leaving call, or about three seconds after it was shown. StopHints
 * ends the timers, and removing the control takes its window and timer with it. Each test uses a
 * form placed at 100,100 with one rectangle inside it.
 */
#include "views/HintWindow.h"

#include <gtest/gtest.h>

#include "platform/MainThread.h"
#include "platform/Sync.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shapes.h"

using namespace tunesorter;

namespace {

struct HintWindow : ::testing::Test {
  ui::Form form;
  ui::Rectangle* button;
  HintWindow() {
    form.SetClientSize(300, 200);
    form.SetWindowPos(100, 100);
    button = &form.Add<ui::Rectangle>();
    button->SetName("button");
    button->SetBounds(50, 50, 100, 40);  // on the screen: 150..250 x 150..190
    form.Show();
  }
  // Stops every hint timer of the form, so that no timer thread outlives the fixture.
  ~HintWindow() override { StopHints(&form); }
};

}  // namespace

TEST_F(HintWindow, SetHintMakesOneWindowPerControl) {
  SetHint(button, "Change view");
  TfrmHint* hint = HintWindowOf(button);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Name(), "frmHint");
  EXPECT_EQ(hint->Owner(), button);
  EXPECT_EQ(hint->HintText(), "Change view");
  ASSERT_NE(hint->ShowTimerThread(), nullptr);
  EXPECT_EQ(hint->ShowTimerThread()->ThreadName(), "TShowTimerThread");
  SetHint(button, "Mark mode");
  EXPECT_EQ(HintWindowOf(button), hint);
  EXPECT_EQ(hint->HintText(), "Mark mode");

  // After StopHints the window stays but its timer is gone. The next SetHint gives it a new one.
  StopHints(&form);
  EXPECT_EQ(hint->ShowTimerThread(), nullptr);
  SetHint(button, "Again");
  EXPECT_NE(hint->ShowTimerThread(), nullptr) << "a stopped hint gets a new timer";
}

TEST_F(HintWindow, ShowsUnderTheCursorAndHidesSoonAfterLeaving) {
  SetHint(button, "Copy mode");
  TfrmHint* hint = HintWindowOf(button);
  ui::SetCursorPos({160, 160});
  ShowHint(button, true);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return hint->IsVisible(); }, 2000, 10));
  EXPECT_EQ(hint->Left(), 160);
  // The hint is placed at the cursor's x and half a cursor height, rounded, below its y.
  EXPECT_EQ(hint->Top(), 160 + ui::Nearest(ui::CursorHeight() / 2.0));
  EXPECT_EQ(hint->lblHint().Text(), "Copy mode");
  EXPECT_GT(hint->Width(), ui::TextWidth("Copy mode", hint->lblHint().GetFont()));

  ui::SetCursorPos({400, 400});
  const uint64_t left = TickCount();
  ShowHint(button, false);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return !hint->IsVisible(); }, 2000, 10));
  EXPECT_LT(TickCount() - left, 1000u) << "hidden well before the three seconds run out";

  // Entering again shows it again.
  ui::SetCursorPos({200, 170});
  ShowHint(button, true);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return hint->IsVisible(); }, 2000, 10));
  // The cursor leaves without ShowHint(false) being called, and the hint still hides.
  ui::SetCursorPos({10, 10});
  ASSERT_TRUE(MainThread::ServeUntil([&] { return !hint->IsVisible(); }, 2000, 10));
}

TEST_F(HintWindow, HidesAfterThreeSecondsWhileTheCursorStays) {
  SetHint(button, "Close");
  TfrmHint* hint = HintWindowOf(button);
  ui::SetCursorPos({160, 160});
  ShowHint(button, true);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return hint->IsVisible(); }, 2000, 10));
  const uint64_t shown = TickCount();
  ASSERT_TRUE(MainThread::ServeUntil([&] { return !hint->IsVisible(); }, 6000, 10));
  const uint64_t elapsed = TickCount() - shown;
  // The window of 2800..4500 ms leaves room for the timer's polling around the three seconds.
  EXPECT_GE(elapsed, 2800u);
  EXPECT_LE(elapsed, 4500u);
}

TEST_F(HintWindow, BlankTextShowsNothing) {
  // Text made only of whitespace counts as blank, so the hint is never shown.
  SetHint(button, "  \t ");
  TfrmHint* hint = HintWindowOf(button);
  ui::SetCursorPos({160, 160});
  ShowHint(button, true);
  MainThread::ServeUntil([] { return false; }, 300, 10);
  EXPECT_FALSE(hint->IsVisible());
  ShowHint(nullptr, true);  // no control: nothing
}

TEST_F(HintWindow, DestroyingTheControlStopsItsTimer) {
  SetHint(button, "Rolldown");
  ui::SetCursorPos({160, 160});
  ShowHint(button, true);
  TfrmHint* hint = HintWindowOf(button);
  ASSERT_TRUE(MainThread::ServeUntil([&] { return hint->IsVisible(); }, 2000, 10));
  const uint64_t start = TickCount();
  form.RemoveChild(*button);  // the hint window and its timer go with it
  // Removal returns within 1.5 s, so the timer thread is stopped instead of running out its three
  // seconds.
  EXPECT_LT(TickCount() - start, 1500u);
}
