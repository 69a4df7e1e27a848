// The Qt window of a form forwards real window events into the control tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "platform/ui/Form.h"
#include "platform/ui/FormWidget.h"
#include "platform/ui/Shapes.h"

using namespace tunesorter::ui;

namespace {

// A 200x100 form with back covering it and round, added later and so on top, over its right half;
// both log presses, clicks, drag-overs and drops, and Show gives the form its Qt window.
struct UiFormWidget : ::testing::Test {
  Form form;
  Rectangle* back;
  Circle* round;
  std::vector<std::string> log;
  UiFormWidget() {
    form.SetName("frmTest");
    form.SetClientSize(200, 100);
    form.SetAcceptsDrops(true);
    back = &form.Add<Rectangle>();
    back->SetName("back");
    back->SetBounds(0, 0, 200, 100);
    round = &form.Add<Circle>();
    round->SetName("round");
    round->SetBounds(100, 0, 100, 100);
    // The same handlers go on both controls, so each log entry shows which control got the event.
    for (Control* c : {static_cast<Control*>(back), static_cast<Control*>(round)}) {
      c->OnMouseDown = [this](Control& S, MouseButton, ShiftState, float X, float Y) {
        log.push_back("down " + S.Name() + " " + std::to_string(int(X)) + "," +
                      std::to_string(int(Y)));
      };
      c->OnClick = [this](Control& S) { log.push_back("click " + S.Name()); };
      c->OnDragOver = [this](Control& S, const DragData& D, PointF, DragOperation& Op) {
        log.push_back("over " + S.Name() + " " + D.Files.at(0));
        // This Link answer is what the Qt drag-enter event reports back as its drop action.
        Op = DragOperation::Link;
      };
      c->OnDragDrop = [this](Control& S, const DragData& D, PointF) {
        log.push_back("drop " + S.Name() + " " + D.Files.at(0));
      };
    }
    form.Show();
  }
  // Host gives the form's window, which is a FormWidget and is used here as a plain QWidget.
  QWidget* Widget() { return static_cast<FormWidget*>(form.Host()); }
};

}  // namespace

TEST_F(UiFormWidget, FramelessTranslucentWindow) {
  QWidget* w = Widget();
  ASSERT_NE(w, nullptr);
  // By default the window is frameless and translucent; it accepts drops because of
  // SetAcceptsDrops, and its size is the client size.
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(w->acceptDrops());
  EXPECT_EQ(w->size(), QSize(200, 100));
  // Changing the border style and transparency on the form updates the window that already exists.
  form.SetBorderStyle(BorderStyle::Single);
  form.SetTransparency(false);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(w->testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(UiFormWidget, MouseClicksReachTheControlUnderThePointer) {
  // (150,50) is the circle's centre, which the circle receives locally as (50,50) because it
  // starts at x 100.
  QTest::mouseClick(Widget(), Qt::LeftButton, {}, QPoint(150, 50));
  // The point is inside the circle's bounding box but outside its outline, so the hit falls
  // through to back, whose local coordinates equal the window's because it sits at (0,0).
  QTest::mouseClick(Widget(), Qt::LeftButton, {}, QPoint(102, 3));  // outside the circle
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "down round 50,50");
  EXPECT_EQ(log[1], "click round");
  EXPECT_EQ(log[2], "down back 102,3");
  EXPECT_EQ(log[3], "click back");
}

TEST_F(UiFormWidget, DroppedFilesReachTheControlUnderThePointer) {
  QMimeData mime;
  // The local file URL reaches the handlers as the file path "/music/album" in DragData.
  mime.setUrls({QUrl::fromLocalFile("/music/album")});
  // The enter event at (150,50) is over the circle, whose OnDragOver is asked and whose Link
  // answer becomes the accepted drop action.
  QDragEnterEvent enter(QPoint(150, 50), Qt::LinkAction | Qt::CopyAction, &mime, Qt::NoButton,
                        Qt::NoModifier);
  QApplication::sendEvent(Widget(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
  // The drop at the same point goes to the circle; the log has no separate enter entry because no
  // OnDragEnter is set.
  QDropEvent drop(QPointF(150, 50), Qt::LinkAction | Qt::CopyAction, &mime, Qt::NoButton,
                  Qt::NoModifier);
  QApplication::sendEvent(Widget(), &drop);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "over round /music/album");
  EXPECT_EQ(log[1], "drop round /music/album");
}

TEST_F(UiFormWidget, WindowCloseAsksTheForm) {
  int queries = 0;
  bool allow = false;
  // Every close of the window is passed to this handler, and the flag it sets decides whether the
  // window closes.
  form.OnCloseQuery = [&](Form&, bool& ACanClose) {
    ++queries;
    ACanClose = allow;
  };
  // A refused query ignores the close event, so the window stays visible.
  QCloseEvent refused;
  QApplication::sendEvent(Widget(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(Widget()->isVisible());
  allow = true;
  Widget()->close();  // the window manager's close goes through the form
  // QWidget::close sends a close event as well, so the query runs a second time and, allowed now,
  // hides the window and marks the form invisible.
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(Widget()->isVisible()) << "the form agreed and closed the window";
  EXPECT_FALSE(form.IsVisible());
}
