// Repaints of a shown window: a change repaints only what it touches, a window that does not
// show paints nothing, and repainting by parts gives the pixels of a whole repaint.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Containers.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "support/Repaints.h"

using namespace tunesorter::ui;
using tunesorter::testing::Repaints;

namespace {

Effect& AddGlow(Control& AControl, const char* AName, GlowKind AKind, Color AColor) {
  auto& effect =
      static_cast<Effect&>(AControl.AddComponent(std::make_unique<Effect>(AName, AKind)));
  effect.SetGlowColor(AColor);
  effect.SetSoftness(1.0f);  // the widest glow: 24 pixels outside
  effect.SetEnabled(false);
  return effect;
}

// A window of a few overlapping controls: a picture-filled background, a time line with a
// caret, a label, a round button with glows, and a clipping box with a glowing child.
struct UiRepaint : ::testing::Test {
  Form form;
  Rectangle& back = form.Add<Rectangle>();
  Rectangle& line = form.Add<Rectangle>();
  Rectangle& caret = form.Add<Rectangle>();
  Label& label = form.Add<Label>();
  Circle& button = form.Add<Circle>();
  ScrollBox& box = form.Add<ScrollBox>();
  Rectangle& inBox = box.Add<Rectangle>();
  Effect& click = AddGlow(button, "geClick", GlowKind::Outer, 0xFFFF4000);
  Effect& focus = AddGlow(button, "geFocusShadow", GlowKind::Inner, 0xFF00C0FF);
  Effect& caretGlow = AddGlow(caret, "geClick", GlowKind::Outer, 0xFFFFFFFF);
  Effect& boxGlow = AddGlow(inBox, "geClick", GlowKind::Outer, 0xFF00FF00);

  UiRepaint() {
    form.SetClientSize(400, 300);
    back.SetBounds(10, 10, 380, 280);
    back.SetCornerRadius(12);
    // A picture of another size than the control: it is scaled to the control.
    back.SetFillPicture(Picture::Filled(190, 140, 0xC0405060));
    line.SetBounds(40, 240, 300, 6);
    line.SetFillColor(0xFFA0A0A0);
    caret.SetBounds(40, 231, 16, 24);
    caret.SetCornerRadius(4);
    caret.SetFillColor(0xFFE0C060);
    label.SetBounds(40, 200, 120, 20);
    label.SetFontColor(0xFFFFFFFF);
    label.SetText("0:00");
    button.SetBounds(170, 90, 60, 60);
    button.SetFillColor(0xFF206020);
    box.SetBounds(280, 40, 80, 80);
    inBox.SetBounds(50, 50, 60, 60);  // half outside the box
    inBox.SetFillColor(0xFF8000FF);
  }
};

// The region a window paints covers exactly the control's rectangle widened by the reach
// of what it draws outside it (and a pixel for antialiased edges), cut by the clipping
// ancestors and the window.
TEST_F(UiRepaint, AChangeRepaintsOnlyWhatItTouches) {
  Repaints repaints(form);
  struct Case {
    std::string What;
    std::function<void()> Change;
    QRect Expected;
  };
  const Case cases[] = {
      {"label text", [&] { label.SetText("0:01"); }, QRect(39, 199, 122, 22)},
      {"caret step", [&] { caret.SetX(43); }, QRect(39, 230, 21, 26)},
      {"glowing caret step",
       [&] {
         caretGlow.SetEnabled(true);
         repaints.Settle();
         caret.SetX(44);
       },
       QRect(43 - 25, 231 - 25, 17 + 50, 24 + 50)},
      {"outer glow on", [&] { click.SetEnabled(true); }, QRect(145, 65, 110, 110)},
      {"outer glow off", [&] { click.SetEnabled(false); }, QRect(145, 65, 110, 110)},
      {"inner glow on", [&] { focus.SetEnabled(true); }, QRect(169, 89, 62, 62)},
      {"glow in a clipping box", [&] { boxGlow.SetEnabled(true); }, QRect(305, 65, 55, 55)},
      {"hidden control", [&] { button.SetVisible(false); }, QRect(169, 89, 62, 62)},
  };
  for (const Case& c : cases) {
    repaints.Settle(200);
    c.Change();
    const QRegion painted = repaints.Settle();
    EXPECT_EQ(painted.boundingRect(), c.Expected) << c.What;
    EXPECT_LE(Repaints::Pixels(painted), c.Expected.width() * c.Expected.height()) << c.What;
  }
  EXPECT_EQ(Repaints::DifferentPixels(repaints.Screen(), repaints.Whole()), 0);
}

TEST_F(UiRepaint, AWindowThatDoesNotShowPaintsNothing) {
  Repaints repaints(form);
  // Hidden: nothing paints; shown again, the whole window is painted with the change.
  form.Hide();
  label.SetText("1:00");
  caret.SetX(100);
  EXPECT_FALSE(repaints.PaintsWithin(150));
  form.Show();
  QRegion painted = repaints.Settle();
  EXPECT_EQ(painted, QRegion(0, 0, 400, 300));

  // Minimised: the same.
  form.Minimize();
  ASSERT_TRUE(form.IsMinimized());
  label.SetText("2:00");
  click.SetEnabled(true);
  caret.SetX(120);
  EXPECT_FALSE(repaints.PaintsWithin(150));
  form.Restore();
  painted = repaints.Settle();
  EXPECT_EQ(painted, QRegion(0, 0, 400, 300));
  EXPECT_EQ(Repaints::DifferentPixels(repaints.Screen(), repaints.Whole()), 0);
}

// A sequence of partial repaints leaves the window as a whole repaint paints it: every
// change wipes what it drew before, overlapping controls are drawn again in their order.
TEST_F(UiRepaint, RepaintsByPartsGiveTheWholeRepaintsPixels) {
  Repaints repaints(form);
  const std::function<void()> steps[] = {
      [&] { caret.SetX(41.5f); },  // a fractional place: antialiased edges
      [&] { click.SetEnabled(true); },
      [&] { caret.SetX(60); },
      [&] { label.SetText("12:34"); },
      [&] { button.SetX(200); },  // its glow moves over the box
      [&] { focus.SetEnabled(true); },
      [&] { click.SetEnabled(false); },
      [&] {
        click.SetSoftness(0.2f);
        click.SetEnabled(true);
      },
      [&] {
        click.SetSoftness(1.0f);
        click.UpdateParentEffects();
      },
      [&] { click.SetSoftness(0.0f); },  // narrowed while lit: the rim is wiped
      [&] { boxGlow.SetEnabled(true); },
      [&] { box.SetViewportPosition({10, 10}); },
      [&] { label.SetText("1:02:03"); },
      [&] { button.SendToBack(); },
      [&] { inBox.SetVisible(false); },
      [&] { caret.SetBounds(300, 231, 10, 24); },
  };
  int step = 0;
  for (const auto& change : steps) {
    change();
    repaints.Settle();
    ++step;
    ASSERT_EQ(Repaints::DifferentPixels(repaints.Screen(), repaints.Whole()), 0)
        << "after step " << step;
  }
}

}  // namespace
