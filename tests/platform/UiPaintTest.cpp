// Painting of forms and glows, checked on the pixels of the window (QWidget::grab keeps alpha).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/ui/Effect.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormWidget.h"
#include "platform/ui/Glow.h"
#include "platform/ui/Painter.h"
#include "platform/ui/PictureAccess.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

using namespace tunesorter::ui;

namespace {

// CreateHost makes sure the form has a window to grab; converting to ARGB32, which is not
// premultiplied, makes pixel() values compare directly with qRgba.
QImage Grab(Form& AForm) {
  AForm.CreateHost();
  auto* widget = static_cast<FormWidget*>(AForm.Host());
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Alpha of one pixel, from 0 for fully transparent to 255 for opaque.
int Alpha(const QImage& I, int X, int Y) {
  return qAlpha(I.pixel(X, Y));
}

}  // namespace

TEST(UiPaint, TransparentFormShowsOnlyItsControls) {
  Form form;
  form.SetClientSize(200, 100);
  Rectangle& r = form.Add<Rectangle>();
  r.SetBounds(10, 10, 50, 50);
  // Colours are 0xAARRGGBB: 0xFFFF0000 is opaque red, read back as qRgba(255,0,0,255).
  r.SetFillColor(0xFFFF0000);
  Circle& c = form.Add<Circle>();
  c.SetBounds(100, 0, 100, 100);
  // The picture covers the circle's whole square, but painting clips it to the round outline.
  c.SetFillPicture(Picture::Filled(100, 100, 0xFF0000FF));
  Rectangle& hidden = form.Add<Rectangle>();
  hidden.SetBounds(0, 70, 50, 30);
  hidden.SetFillColor(0xFF00FF00);
  hidden.SetVisible(false);

  QImage image = Grab(form);
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixel(30, 30), qRgba(255, 0, 0, 255));
  EXPECT_EQ(Alpha(image, 80, 50), 0) << "background is transparent";
  EXPECT_EQ(image.pixel(150, 50), qRgba(0, 0, 255, 255)) << "picture inside the circle";
  // (102,2) lies inside the circle's square but outside the circle.
  EXPECT_EQ(Alpha(image, 102, 2), 0) << "picture clipped by the circle's outline";
  EXPECT_EQ(Alpha(image, 10, 85), 0) << "hidden control";

  // Without transparency the background colour fills the gaps; (80,50) lies between the two
  // controls.
  form.SetTransparency(false);
  form.SetBackgroundColor(0xFF102030);
  EXPECT_EQ(Grab(form).pixel(80, 50), qRgba(0x10, 0x20, 0x30, 255));
}

TEST(UiPaint, OpacityAndLabelColour) {
  Form form;
  form.SetClientSize(120, 40);
  Rectangle& r = form.Add<Rectangle>();
  r.SetBounds(0, 0, 120, 40);
  r.SetFillColor(0xFFFFFFFF);
  // Opacity 0.5 on opaque white gives an alpha near 255 x 0.5 = 127.5, and the tolerance of 2
  // covers rounding.
  r.SetOpacity(0.5f);
  Label& l = form.Add<Label>();
  l.SetBounds(0, 0, 120, 40);
  l.SetText("MMMMMMMM");
  l.SetFont({{}, 20, true});
  l.SetFontColor(0x0096009B);  // alpha 0: invisible
  QImage image = Grab(form);
  EXPECT_NEAR(Alpha(image, 2, 2), 128, 2);
  bool anyText = false;
  // The threshold 140 is above the rectangle's alpha of about 128, so only label pixels painted
  // over it can pass.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) anyText |= Alpha(image, x, y) > 140;
  EXPECT_FALSE(anyText) << "a label with a transparent font colour shows nothing";
  // anyText is still false from the first scan, so the second scan only has to find newly visible
  // text.
  l.SetFontColor(0xFF000000);
  image = Grab(form);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) anyText |= Alpha(image, x, y) > 140;
  EXPECT_TRUE(anyText);
}

TEST(UiPaint, GlowsShowOnlyWhenEnabledAndStayInsideOrAround) {
  Form form;
  form.SetClientSize(200, 200);
  Rectangle& r = form.Add<Rectangle>();
  r.SetBounds(50, 50, 100, 100);
  r.SetFillColor(0xFF000000);
  // AddComponent returns the base type, and it is cast back to the Effect that was just added.
  auto& outer =
      static_cast<Effect&>(r.AddComponent(std::make_unique<Effect>("geClick", GlowKind::Outer)));
  auto& inner = static_cast<Effect&>(
      r.AddComponent(std::make_unique<Effect>("geFocusShadow", GlowKind::Inner)));
  outer.SetGlowColor(0xFFFF0000);
  outer.SetSoftness(1.0f);
  outer.SetEnabled(false);
  inner.SetGlowColor(0xFF00FF00);
  inner.SetSoftness(1.0f);
  // Both glows start disabled, so the first grab shows only the black rectangle.
  inner.SetEnabled(false);

  QImage plain = Grab(form);
  // (45,100) is 5 pixels left of the rectangle's left edge at x 50; (52,100) is just inside it.
  EXPECT_EQ(Alpha(plain, 45, 100), 0);
  EXPECT_EQ(plain.pixel(52, 100), qRgba(0, 0, 0, 255));

  outer.SetEnabled(true);
  QImage glowing = Grab(form);
  EXPECT_GT(Alpha(glowing, 45, 100), 60) << "the outer glow reaches outside";
  EXPECT_GT(qRed(glowing.pixel(45, 100)), 200);
  // (5,5) is far from the rectangle, beyond where the glow reaches.
  EXPECT_EQ(Alpha(glowing, 5, 5), 0) << "and fades out";
  // The glow softens with the distance from the edge.
  EXPECT_GT(Alpha(glowing, 47, 100), Alpha(glowing, 40, 100));

  outer.SetEnabled(false);
  inner.SetEnabled(true);
  QImage lit = Grab(form);
  // With only the green inner glow on, the point 5 pixels outside the edge stays transparent.
  EXPECT_EQ(Alpha(lit, 45, 100), 0) << "an inner glow stays inside";
  EXPECT_GT(qGreen(lit.pixel(52, 100)), 150) << "bright at the inner edge";
  // (100,100) is the rectangle's centre, 50 pixels from every edge.
  EXPECT_LT(qGreen(lit.pixel(100, 100)), 20) << "dark in the middle";
}

TEST(UiPaint, GlowImageIsCachedUntilSomethingItDependsOnChanges) {
  // A circle with no form: GlowFor works from the control and the effect alone.
  Circle c;
  c.SetBounds(0, 0, 40, 40);
  c.SetFillColor(0xFF000000);
  Effect effect("geMark", GlowKind::Inner);
  effect.SetGlowColor(0xFFFFFF00);
  // The image's cacheKey identifies its data, so an equal key on the next call means the same
  // image was handed out again.
  const qint64 first = GlowFor(c, effect).Image.cacheKey();
  EXPECT_EQ(GlowFor(c, effect).Image.cacheKey(), first) << "not rendered again";
  // A new glow colour has to render a new image.
  effect.SetGlowColor(0xFF00FFFF);
  const qint64 recoloured = GlowFor(c, effect).Image.cacheKey();
  EXPECT_NE(recoloured, first);
  c.SetFillPicture(Picture::Filled(40, 40, 0xFF808080));
  EXPECT_NE(GlowFor(c, effect).Image.cacheKey(), recoloured) << "a new look renders again";
  c.SetSize({60, 60});
  // A new size renders again at the control's new size, 60x60.
  EXPECT_EQ(GlowFor(c, effect).Image.size(), QSize(60, 60));
}

TEST(UiPaint, BlurKeepsTheSumAndSpreadsEvenly) {
  // A 21x21 grid stored row by row (index row x 21 + column) with a single 1.0 at the centre
  // (10,10).
  std::vector<float> values(21 * 21, 0.0f);
  values[10 * 21 + 10] = 1.0f;
  // The blur works in place on the grid; the sum staying at 1 means weight is moved around,
  // neither lost nor added.
  BlurChannel(values, 21, 21, 6, 0.0f);
  float sum = 0;
  for (float v : values) sum += v;
  EXPECT_NEAR(sum, 1.0f, 1e-4);
  // Points 3 to the left and right of the centre must be equal, and the point 3 above the centre
  // must equal them too, so the spread is the same horizontally and vertically.
  EXPECT_FLOAT_EQ(values[10 * 21 + 7], values[10 * 21 + 13]) << "symmetric";
  EXPECT_FLOAT_EQ(values[7 * 21 + 10], values[10 * 21 + 7]);
  // The centre stays higher than a point 2 away from it.
  EXPECT_GT(values[10 * 21 + 10], values[10 * 21 + 8]);
}
