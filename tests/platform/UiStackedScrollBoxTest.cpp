// The stacked scroll box: children placed one under the other, and painting and hit testing
// that look only at the children in view.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/ui/Containers.h"
#include "platform/ui/Form.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Shapes.h"

using namespace tunesorter::ui;

namespace {

// A rectangle that counts how often the hit test asks it.
class CountingRectangle : public Rectangle {
 public:
  explicit CountingRectangle(int* ACounter) : fCounter(ACounter) {}
  bool HitsPoint(PointF ALocal) const override {
    ++*fCounter;
    return Rectangle::HitsPoint(ALocal);
  }

 private:
  int* fCounter;
};

std::vector<float> Tops(const ScrollBox& ABox) {
  std::vector<float> tops;
  for (int i = 0; i < ABox.ChildCount(); ++i) tops.push_back(ABox.Child(i).Y());
  return tops;
}

Rectangle& AddRow(ScrollBox& ABox, float AHeight, Color AColor) {
  auto r = std::make_unique<Rectangle>();
  r->SetBounds(3, 500, 90, AHeight);  // the Y is the box's to choose
  r->SetFillColor(AColor);
  return static_cast<Rectangle&>(ABox.AddChild(std::move(r)));
}

QImage Paint(const Form& AForm) {
  QImage image(static_cast<int>(AForm.Width()), static_cast<int>(AForm.Height()),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter painter(&image);
  PaintForm(painter, AForm);
  painter.end();
  return image;
}

}  // namespace

TEST(UiStackedScrollBox, ChildrenFollowOneAnotherThroughAddsRemovesAndReorders) {
  ScrollBox box;
  box.SetBounds(0, 0, 100, 50);
  box.SetStacked(true);
  Rectangle& a = AddRow(box, 10, 0xFFFF0000);
  Rectangle& b = AddRow(box, 20, 0xFF00FF00);
  Rectangle& c = AddRow(box, 30, 0xFF0000FF);
  EXPECT_EQ(Tops(box), (std::vector<float>{0, 10, 30}));
  EXPECT_EQ(box.ContentSize().Height, 60);
  EXPECT_EQ(a.X(), 3) << "the X stays the owner's";

  box.RemoveChild(b);
  EXPECT_EQ(Tops(box), (std::vector<float>{0, 10}));
  EXPECT_EQ(c.Y(), 10);
  a.BringToFront();  // c, a
  EXPECT_EQ(Tops(box), (std::vector<float>{0, 30}));
  EXPECT_EQ(a.Y(), 30);
  a.SendToBack();  // a, c
  EXPECT_EQ(Tops(box), (std::vector<float>{0, 10}));
  EXPECT_EQ(box.ContentSize().Height, 40);
}

TEST(UiStackedScrollBox, HitTestAsksOnlyTheChildrenAtThePoint) {
  Form form;
  form.SetClientSize(120, 100);
  ScrollBox& box = form.Add<ScrollBox>();
  box.SetBounds(10, 10, 100, 80);
  box.SetStacked(true);
  box.SetHitTest(false);
  int asked = 0;
  constexpr int kRows = 20000;
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_unique<CountingRectangle>(&asked);
    row->SetBounds(0, 0, 100, 16);
    box.AddChild(std::move(row));
  }
  struct Case {
    float Viewport;
    PointF Point;  // in the form
    int Row;       // -1: none
  };
  const Case cases[] = {
      {0, {20, 11}, 0},
      {0, {20, 27}, 1},
      {16 * 10000 + 8, {50, 10}, 10000},
      {16 * 10000 + 8, {50, 19}, 10001},
      {box.ContentSize().Height, {50, 89}, kRows - 1},  // clamped to the last screen
      {0, {5, 50}, -1},                                 // left of the box
  };
  for (const Case& c : cases) {
    box.SetViewportPosition({0, c.Viewport});
    asked = 0;
    Control* hit = ControlAt(form, c.Point);
    if (c.Row < 0) {
      EXPECT_EQ(hit, nullptr) << c.Point.X << "," << c.Point.Y;
    } else {
      EXPECT_EQ(hit, &box.Child(c.Row)) << c.Viewport;
    }
    EXPECT_LE(asked, 3) << "children asked for one point among " << kRows;
  }
}

TEST(UiStackedScrollBox, PaintsWhatAnUnstackedBoxWithTheSamePlacesPaints) {
  // Rows of different heights and colours, seen through a viewport in the middle of the list:
  // the stacked box paints only the rows in view, the plain one looks at all of them.
  Form stacked, plain;
  ScrollBox* boxes[2];
  Form* forms[2] = {&stacked, &plain};
  for (int f = 0; f < 2; ++f) {
    forms[f]->SetClientSize(120, 100);
    ScrollBox& box = forms[f]->Add<ScrollBox>();
    box.SetBounds(10, 10, 100, 75);
    box.SetStacked(f == 0);
    float top = 0;
    for (int i = 0; i < 3000; ++i) {
      const float height = 7.0f + static_cast<float>(i % 5) * 3.5f;  // fractional places too
      Rectangle& row = AddRow(box, height, 0xFF000000u | (static_cast<Color>(i) * 2654435761u));
      if (f == 1) row.SetY(top);
      EXPECT_EQ(row.Y(), top);
      top += height;
    }
    boxes[f] = &box;
  }
  for (float viewport : {0.0f, 12345.25f, 1e9f}) {
    boxes[0]->SetViewportPosition({0, viewport});
    boxes[1]->SetViewportPosition({0, viewport});
    ASSERT_EQ(boxes[0]->ViewportPosition(), boxes[1]->ViewportPosition());
    EXPECT_EQ(Paint(stacked), Paint(plain)) << viewport;
  }
}
