// The pixel-exact hit test and the geometry under it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/ui/Containers.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/PictureAccess.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

using namespace tunesorter::ui;

namespace {

// A round button picture: an opaque disc on a transparent square.
Picture DiscPicture(int ASize) {
  QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(200, 120, 40));
  p.setPen(Qt::NoPen);
  p.drawEllipse(0, 0, ASize, ASize);
  p.end();
  return PictureFromImage(image);
}

}  // namespace

TEST(UiGeometry, Outlines) {
  struct {
    SizeF size;
    PointF point;
    bool ellipse;
  } cases[] = {
      {{100, 100}, {50, 50}, true}, {{100, 100}, {2, 2}, false},    {{100, 100}, {0, 50}, true},
      {{100, 100}, {99, 50}, true}, {{100, 50}, {50, 1}, true},     {{100, 50}, {5, 5}, false},
      {{0, 0}, {0, 0}, false},      {{100, 100}, {101, 50}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EllipseContains(c.size, c.point), c.ellipse) << c.point.X << "," << c.point.Y;

  EXPECT_TRUE(RoundRectContains({100, 40}, 0, {0, 0}));
  EXPECT_FALSE(RoundRectContains({100, 40}, 10, {0.5f, 0.5f}));
  EXPECT_TRUE(RoundRectContains({100, 40}, 10, {10, 0.5f}));
  EXPECT_TRUE(RoundRectContains({100, 40}, 10, {50, 20}));
  EXPECT_FALSE(RoundRectContains({100, 40}, 10, {100, 20})) << "the right edge is outside";
}

TEST(UiGeometry, PictureHitReadsTheAlphaUnderThePoint) {
  const Picture disc = DiscPicture(40);
  EXPECT_TRUE(PictureHits(disc, {40, 40}, {20, 20}));
  EXPECT_FALSE(PictureHits(disc, {40, 40}, {1, 1})) << "transparent corner";
  EXPECT_FALSE(PictureHits(disc, {40, 40}, {40, 20})) << "outside";
  EXPECT_FALSE(PictureHits(Picture(), {40, 40}, {20, 20})) << "no picture";
  // Coordinates are truncated to the pixel under them.
  EXPECT_EQ(PictureHits(disc, {40, 40}, {1.9f, 1.9f}), PictureHits(disc, {40, 40}, {1, 1}));
  // A picture of another size is read where it is shown (stretched over the control).
  EXPECT_TRUE(PictureHits(disc, {80, 80}, {40, 40}));
  EXPECT_FALSE(PictureHits(disc, {80, 80}, {3, 3}));
  // Colour without alpha does not count: only visible pixels hit.
  QImage ghost(4, 4, QImage::Format_ARGB32);
  ghost.fill(qRgba(255, 255, 255, 0));
  EXPECT_FALSE(PictureHits(PictureFromImage(ghost), {4, 4}, {1, 1}));
}

TEST(UiHitTest, TransparentCornerOfACircleFallsThroughToTheControlBelow) {
  Form form;
  form.SetClientSize(200, 200);
  Rectangle& below = form.Add<Rectangle>();
  below.SetName("below");
  below.SetBounds(0, 0, 200, 200);
  Circle& button = form.Add<Circle>();
  button.SetName("button");
  button.SetBounds(50, 50, 100, 100);
  button.SetFillPicture(DiscPicture(100));

  EXPECT_EQ(ControlAt(form, {100, 100}), &button);
  // Inside the button's bounding rectangle, over its transparent corner.
  EXPECT_EQ(ControlAt(form, {53, 53}), &below);
  EXPECT_EQ(ControlAt(form, {146, 146}), &below);

  // A square picture on a circle: the circle's outline still decides.
  button.SetFillPicture(Picture::Filled(100, 100, 0xFF336699));
  EXPECT_EQ(ControlAt(form, {53, 53}), &below);
  EXPECT_EQ(ControlAt(form, {100, 60}), &button);

  // A picture fill that is empty hits nothing; a solid fill hits inside the outline.
  button.SetFillPicture(Picture());
  EXPECT_EQ(ControlAt(form, {100, 100}), &below);
  button.SetFillColor(0);
  EXPECT_EQ(ControlAt(form, {100, 100}), &button);
}

TEST(UiHitTest, SwitchesVisibilityEnabledStateAndClipping) {
  Form form;
  form.SetClientSize(300, 300);
  Layout& layout = form.Add<Layout>();
  layout.SetBounds(10, 10, 200, 200);
  Rectangle& inLayout = layout.Add<Rectangle>();
  inLayout.SetBounds(10, 10, 50, 50);
  Label& label = inLayout.Add<Label>();
  label.SetBounds(5, 5, 20, 10);

  // The layout ignores the mouse, its children do not.
  EXPECT_EQ(ControlAt(form, {100, 100}), nullptr);
  EXPECT_EQ(ControlAt(form, {22, 22}), &inLayout);
  EXPECT_EQ(ControlAt(form, {30, 28}), &label);
  label.SetHitTest(false);
  EXPECT_EQ(ControlAt(form, {30, 28}), &inLayout);
  inLayout.SetVisible(false);
  EXPECT_EQ(ControlAt(form, {25, 25}), nullptr);
  inLayout.SetVisible(true);
  layout.SetEnabled(false);
  EXPECT_EQ(ControlAt(form, {25, 25}), nullptr) << "a disabled parent takes its children along";
  layout.SetEnabled(true);

  // A scroll box shows its children only inside itself, moved by the viewport.
  ScrollBox& box = form.Add<ScrollBox>();
  box.SetBounds(220, 0, 60, 100);
  Rectangle& row0 = box.Add<Rectangle>();
  row0.SetBounds(0, 0, 60, 80);
  Rectangle& row1 = box.Add<Rectangle>();
  row1.SetBounds(0, 80, 60, 80);
  EXPECT_EQ(ControlAt(form, {230, 90}), &row1);
  EXPECT_EQ(ControlAt(form, {230, 120}), nullptr) << "below the box: clipped";
  box.SetViewportPosition({0, 50});
  EXPECT_EQ(box.ViewportPosition(), (PointF{0, 50}));
  EXPECT_EQ(ControlAt(form, {230, 20}), &row0);
  EXPECT_EQ(ControlAt(form, {230, 40}), &row1);
  EXPECT_EQ(row1.LocalToAbsolute({0, 0}), (PointF{220, 30}));
  box.SetViewportPosition({0, 500});
  EXPECT_EQ(box.ViewportPosition(), (PointF{0, 60})) << "clamped to the content";
  EXPECT_EQ(row0.ClipRect(), (RectF{220, 0, 280, 20}));
}
