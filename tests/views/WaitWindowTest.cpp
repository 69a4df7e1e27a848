/*
 * Tests for the wait mechanism, which works through free functions. BeginWait freezes a form by
 * disabling its controls. When its last argument is true it also shows a TfrmWait with a progress
 * bar and a Cancel button. EndWait undoes both. The fixture builds a form with two sibling
 * rectangles and a child nested in the first. The tests then read FrozenWindow, ActiveWaitWindow
 * and IsCancelled between calls.
 */
#include "views/WaitWindow.h"

#include <gtest/gtest.h>

#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Shapes.h"

using namespace tunesorter;

namespace {

struct WaitWindow : ::testing::Test {
  ui::Form form;
  ui::Rectangle* a;
  ui::Rectangle* b;
  ui::Rectangle* child;
  WaitWindow() {
    form.SetClientSize(300, 200);
    a = &form.Add<ui::Rectangle>();
    b = &form.Add<ui::Rectangle>();
    child = &a->Add<ui::Rectangle>();
  }
  // The freeze still points at this form after the test body ends, so it is ended here. This
  // matters for a test that stops early through ASSERT_NE, and for the worker test, which never
  // calls EndWait. Without it, the next test would start against a destroyed form.
  ~WaitWindow() override { EndWait(); }
};

// Sends a left press and release at the centre of the control's absolute rectangle through an
// EventRouter on the form, so the control is reached by hit testing. A control spanning 10 to 30
// horizontally is hit at x = 20.
void Click(ui::Form& AForm, ui::Control& AControl) {
  ui::EventRouter router(AForm);
  ui::RectF r = AControl.AbsoluteRect();
  ui::PointF centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  router.MouseDown(centre, ui::MouseButton::Left, {});
  router.MouseUp(centre, ui::MouseButton::Left, {});
}

}  // namespace

TEST_F(WaitWindow, FreezeRestoresEachControlsOwnEnabledState) {
  b->SetEnabled(false);
  child->SetEnabled(false);
  // With the last argument false, the form is frozen but no wait window appears.
  BeginWait(&form, 0, 10, 0, false);
  EXPECT_EQ(FrozenWindow(), &form);
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(b->Enabled());
  EXPECT_FALSE(child->Enabled());
  EndWait();
  EXPECT_EQ(FrozenWindow(), nullptr);
  EXPECT_TRUE(a->Enabled());
  EXPECT_FALSE(b->Enabled()) << "was disabled before the freeze";
  EXPECT_FALSE(child->Enabled()) << "was disabled before the freeze";
}

TEST_F(WaitWindow, ASecondBeginIsIgnoredAndOneEndEndsTheWait) {
  BeginWait(&form, 0, 10, 0, false);
  b->SetEnabled(true);  // changed by the operation while frozen...
  ui::Form other;
  auto& o = other.Add<ui::Rectangle>();
  // A second BeginWait while one runs changes nothing: the other form is not frozen, and no window
  // is shown although one is asked for.
  BeginWait(&other, 0, 10, 0, true);
  EXPECT_EQ(FrozenWindow(), &form);
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
  EXPECT_TRUE(o.Enabled());
  EndWait();
  EXPECT_TRUE(a->Enabled());
  EXPECT_EQ(FrozenWindow(), nullptr);
}

TEST_F(WaitWindow, AControlDestroyedDuringTheWaitIsSkipped) {
  BeginWait(&form, 0, 10, 0, false);
  // EndWait has to step over the removed child instead of restoring it.
  a->RemoveChild(*child);  // destroyed while frozen
  child = nullptr;
  EndWait();
  EXPECT_TRUE(a->Enabled());
  EXPECT_TRUE(b->Enabled());
}

TEST_F(WaitWindow, CancelAndCloseOnlyMarkTheWaitCancelled) {
  BeginWait(&form, 0, 50, 5, true);
  TfrmWait* window = ActiveWaitWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "Wait");
  EXPECT_EQ(window->Size(), (ui::SizeF{517, 109}));
  EXPECT_TRUE(window->StayOnTop());
  EXPECT_EQ(window->pbLine().Value(), 5);
  EXPECT_EQ(window->bnCancel().Text(), "Cancel");
  EXPECT_FALSE(IsCancelled());

  SetProgress(20);
  EXPECT_EQ(window->pbLine().Value(), 20);

  Click(*window, window->bnCancel());
  EXPECT_TRUE(IsCancelled());
  EXPECT_EQ(window->bnCancel().Text(), "Canceled");
  EXPECT_FALSE(window->bnCancel().Enabled());

  EndWait();
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
  EXPECT_FALSE(IsCancelled()) << "no wait window, no cancel";
  EXPECT_TRUE(a->Enabled());
}

TEST_F(WaitWindow, ClosingTheWaitWindowIsACancelAndTheWindowStays) {
  BeginWait(&form, 0, 50, 0, true);
  TfrmWait* window = ActiveWaitWindow();
  ASSERT_NE(window, nullptr);
  // Closing is refused (Close returns false) and only marks the wait cancelled.
  EXPECT_FALSE(window->Close());
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(ActiveWaitWindow(), window);
  EXPECT_TRUE(IsCancelled());
  EXPECT_EQ(window->bnCancel().Text(), "Canceled");
  EndWait();
  EXPECT_EQ(ActiveWaitWindow(), nullptr);
}

TEST_F(WaitWindow, WorkersSetProgressAndReadTheCancelFlag) {
  BeginWait(&form, 0, 100, 0, true);
  TfrmWait* window = ActiveWaitWindow();
  ASSERT_NE(window, nullptr);
  window->Cancel();
  bool seen = false;
  Thread* worker = AnonymousThread::Create([&] {
    SetProgress(42);
    seen = IsCancelled();
  });
  // Keeps the thread object after it finishes, so WaitFor and the delete below act on a live
  // object.
  worker->SetFreeOnTerminate(false);
  worker->Start();
  worker->WaitFor();
  delete worker;
  // The bar is read only after pending main-thread work has run here.
  MainThread::CheckSynchronize();
  EXPECT_TRUE(seen);
  EXPECT_EQ(window->pbLine().Value(), 42);
}
