// Routing of mouse and drop events into the control tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Containers.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"

using namespace tunesorter::ui;

namespace {

// Collects one string per event from every control it is attached to; Take joins them with "; "
// and empties the log, so each check sees only the events since the previous one.
struct Recorder {
  std::vector<std::string> log;
  // Attach overwrites whatever handlers the control had, which the tests use to put the recording
  // handlers back.
  void Attach(Control& C) {
    C.OnMouseDown = [this](Control& S, MouseButton, ShiftState, float X, float Y) {
      // X and Y are local to the sender and are truncated to whole numbers for the log.
      log.push_back("down " + S.Name() + " " + std::to_string(int(X)) + "," +
                    std::to_string(int(Y)));
    };
    C.OnMouseUp = [this](Control& S, MouseButton, ShiftState, float, float) {
      log.push_back("up " + S.Name());
    };
    C.OnMouseMove = [this](Control& S, ShiftState, float X, float) {
      log.push_back("move " + S.Name() + " " + std::to_string(int(X)));
    };
    C.OnMouseEnter = [this](Control& S) { log.push_back("enter " + S.Name()); };
    C.OnMouseLeave = [this](Control& S) { log.push_back("leave " + S.Name()); };
    C.OnClick = [this](Control& S) { log.push_back("click " + S.Name()); };
  }
  std::string Take() {
    std::string s;
    for (const auto& e : log) s += (s.empty() ? "" : "; ") + e;
    log.clear();
    return s;
  }
};

// Two 100x100 rectangles with a gap from x 100 to 150; a point in the gap is over the form alone,
// which has no handlers.
struct Router : ::testing::Test {
  Form form;
  Rectangle* a;
  Rectangle* b;
  Recorder rec;
  // Members are built in declaration order, so the form exists before the router is bound to it,
  // and the router is destroyed before the form.
  EventRouter router{form};
  Router() {
    form.SetClientSize(300, 100);
    a = &form.Add<Rectangle>();
    a->SetName("a");
    a->SetBounds(0, 0, 100, 100);
    b = &form.Add<Rectangle>();
    b->SetName("b");
    b->SetBounds(150, 0, 100, 100);
    rec.Attach(*a);
    rec.Attach(*b);
  }
};

}  // namespace

TEST_F(Router, EnterLeaveAndMovesFollowThePointer) {
  // The first move over a enters it before the move itself is delivered.
  router.MouseMove({10, 10}, {});
  EXPECT_EQ(rec.Take(), "enter a; move a 10");
  router.MouseMove({20, 10}, {});
  EXPECT_EQ(rec.Take(), "move a 20");
  // Crossing from a to b sends leave a and enter b, then the move at b's local x, 160 - 150 = 10.
  router.MouseMove({160, 10}, {});
  EXPECT_EQ(rec.Take(), "leave a; enter b; move b 10");
  // Over the gap nothing is hovered, so only the leave is sent and no move.
  router.MouseMove({120, 10}, {});
  EXPECT_EQ(rec.Take(), "leave b");
  EXPECT_EQ(router.Hovered(), nullptr);
  router.MouseMove({170, 10}, {});
  // Leaving the window ends the hover and clears IsMouseOver on b.
  router.MouseLeaveWindow();
  EXPECT_EQ(rec.Take(), "enter b; move b 20; leave b");
  EXPECT_FALSE(b->IsMouseOver());
}

TEST_F(Router, ClickNeedsPressAndReleaseOnTheSameControl) {
  // A press also does the hover tracking, so a is entered before it gets the press.
  router.MouseDown({10, 10}, MouseButton::Left, {});
  // The release at (12,10) is still on a and uses the left button, so a click follows the up.
  router.MouseUp({12, 10}, MouseButton::Left, {});
  EXPECT_EQ(rec.Take(), "enter a; down a 10,10; up a; click a");
  // Released over another control: that control gets the release, nobody the click.
  router.MouseDown({10, 10}, MouseButton::Left, {});
  router.MouseUp({160, 10}, MouseButton::Left, {});
  // The hover moves from a to b only after b has received the release.
  EXPECT_EQ(rec.Take(), "down a 10,10; up b; leave a; enter b");
  // A right button release is no click.
  router.MouseDown({160, 10}, MouseButton::Right, {});
  router.MouseUp({160, 10}, MouseButton::Right, {});
  EXPECT_EQ(rec.Take(), "down b 10,10; up b");
}

TEST_F(Router, AutomaticCaptureKeepsEveryEventUntilRelease) {
  // A press handler can turn capture on for its control; the router then sends every move and the
  // release to it, wherever the pointer is.
  a->OnMouseDown = [&](Control& S, MouseButton, ShiftState, float, float) {
    S.SetAutoCapture(true);  // what the mouse handling does on a press
    rec.log.push_back("down a");
  };
  router.MouseDown({10, 10}, MouseButton::Left, {});
  EXPECT_EQ(router.Captured(), a);
  // The move goes to a with a's local x, 200 - 0 = 200, and no enter is sent to b while a holds
  // the capture.
  router.MouseMove({200, 10}, {});  // over b, but a holds the mouse
  router.MouseMove({-30, 10}, {});  // outside the window
  EXPECT_EQ(rec.Take(), "enter a; down a; move a 200; move a -30");
  router.MouseLeaveWindow();
  EXPECT_EQ(rec.Take(), "") << "the captured control keeps the pointer";
  // The release ends the capture, then the hover is worked out again at (200,10): leave a, enter
  // b.
  router.MouseUp({200, 10}, MouseButton::Left, {});
  EXPECT_EQ(router.Captured(), nullptr);
  EXPECT_EQ(rec.Take(), "up a; leave a; enter b");
  // Without capture the moves go to whatever lies under the pointer.
  a->SetAutoCapture(false);
  // Attach replaces the capturing press handler with the plain recording one.
  rec.Attach(*a);  // a press handler that leaves the capture off
  router.MouseDown({10, 10}, MouseButton::Left, {});
  router.MouseMove({200, 10}, {});
  // b was hovered after the last release, so the press first moves the hover to a; without capture
  // the move then goes to b at local x 200 - 150 = 50.
  EXPECT_EQ(rec.Take(), "leave b; enter a; down a 10,10; leave a; enter b; move b 50");
  router.MouseUp({200, 10}, MouseButton::Left, {});
}

TEST_F(Router, HandlersMayDestroyControls) {
  // The handler destroys a during its own dispatch, so the router must drop its capture and hover
  // pointers to it.
  a->OnMouseDown = [&](Control& S, MouseButton, ShiftState, float, float) {
    S.SetAutoCapture(true);
    form.RemoveChild(S);  // destroys the sender
  };
  router.MouseMove({10, 10}, {});
  router.MouseDown({10, 10}, MouseButton::Left, {});
  EXPECT_EQ(router.Captured(), nullptr);
  EXPECT_EQ(router.Hovered(), nullptr);
  // With a gone, nothing lies under these points and no event may reach the destroyed control.
  router.MouseMove({20, 10}, {});
  router.MouseUp({20, 10}, MouseButton::Left, {});
  router.MouseMove({160, 10}, {});
  EXPECT_EQ(router.Hovered(), b);
  // The move to where a used to be makes b send its leave, and b is destroyed inside that handler;
  // afterwards nothing is under the pointer and Hovered is null.
  b->OnMouseLeave = [&](Control& S) { form.RemoveChild(S); };
  router.MouseMove({10, 10}, {});
  EXPECT_EQ(router.Hovered(), nullptr);
}

TEST_F(Router, DropsAskTheControlUnderThePointer) {
  std::vector<std::string> log;
  // a reports entering and leaving and answers Link when asked during a drag; b has only a drop
  // handler.
  a->OnDragEnter = [&](Control&, const DragData& D, PointF) {
    log.push_back("enter a " + D.Files[0]);
  };
  a->OnDragLeave = [&](Control&) { log.push_back("leave a"); };
  a->OnDragOver = [&](Control&, const DragData&, PointF, DragOperation& AOp) {
    AOp = DragOperation::Link;
  };
  b->OnDragDrop = [&](Control&, const DragData& D, PointF P) {
    log.push_back("drop b " + D.Files[0] + " " + std::to_string(int(P.X)));
  };
  DragData data{{"/music/x"}};
  // The operation returned is the one the control under the pointer sets in its OnDragOver.
  EXPECT_EQ(router.DragEnter({10, 10}, data), DragOperation::Link);
  EXPECT_EQ(router.DragMove({20, 10}, data), DragOperation::Link);
  EXPECT_EQ(router.DragMove({160, 10}, data), DragOperation::None) << "b does not say";
  EXPECT_EQ(router.DragMove({120, 10}, data), DragOperation::None);
  // The drop reaches b with the point local to it, 170 - 150 = 20, and returns true because b has
  // a drop handler.
  EXPECT_TRUE(router.Drop({170, 10}, data));
  EXPECT_FALSE(router.Drop({20, 10}, data)) << "a takes no drops";
  // Only three entries: moving within a does not enter it again, moving to b sends leave a, and b
  // gets its drop.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "enter a /music/x");
  EXPECT_EQ(log[1], "leave a");
  EXPECT_EQ(log[2], "drop b /music/x 20");
}

TEST_F(Router, WheelScrollsTheScrollBoxUnderThePointer) {
  // The box spans x 260 to 300 and holds five 80-high rows, 400 pixels of content in a 100-high
  // viewport.
  ScrollBox& box = form.Add<ScrollBox>();
  box.SetBounds(260, 0, 40, 100);
  for (int i = 0; i < 5; ++i) box.Add<Rectangle>().SetBounds(0, i * 80.0f, 40, 80);
  int changes = 0;
  box.OnViewportPositionChange = [&](ScrollBox&, PointF, PointF) { ++changes; };
  // A delta of -120 scrolls down by 48; the +240 that follows scrolls back up, and the position
  // stops at 0.
  EXPECT_TRUE(router.MouseWheel({270, 50}, -120, {}));
  EXPECT_EQ(box.ViewportPosition().Y, 48);
  EXPECT_TRUE(router.MouseWheel({270, 50}, 240, {}));
  EXPECT_EQ(box.ViewportPosition().Y, 0);
  // Each wheel step that moves the viewport fires OnViewportPositionChange once.
  EXPECT_EQ(changes, 2);
  // (10,10) lies over a, not over a scroll box, so the wheel is not handled and the call returns
  // false.
  EXPECT_FALSE(router.MouseWheel({10, 10}, -120, {}));
}
