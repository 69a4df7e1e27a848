// Repaints of the main window in each scheme while it plays: the time line's caret and time
// text, the glows of a click and a highlight repaint only a small part of the window, and
// what the window shows after them is what a whole repaint shows.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <string>

#include "interaction/ControlsCollection.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "support/Repaints.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"

using namespace tunesorter;
using tunesorter::testing::Repaints;

namespace {

using TCC = TControlsCollection;

constexpr int kWindowPixels = 820 * 444;

QRect Pixels(const ui::RectF& R) {
  return QRect(QPoint(int(std::floor(R.Left)), int(std::floor(R.Top))),
               QPoint(int(std::ceil(R.Right)) - 1, int(std::ceil(R.Bottom)) - 1));
}

class MainFormRepaint : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString program = qEnvironmentVariable("TS_PROGRAM_DIR");
    QDir faces(program + "/Accessories/Faces");
    for (const QString& file : faces.entryList({"*.mrf"}, QDir::Files))
      fSchemes.push_back(QFileInfo(file).completeBaseName().toStdString());
    if (fSchemes.empty()) GTEST_SKIP() << "no schemes built";
    TColorScheme::SetFacesFolder(faces.absolutePath().toStdString() + "/");
  }
  void TearDown() override {
    TColorScheme::SetFacesFolder({});
    TCC::Init();
  }

  // The main window as the start-up dresses it, in a scheme.
  static void Dress(ui::Form& AForm, const std::string& AScheme) {
    MainFormLayout::Build(AForm);
    TCC::Init();
    TCC::Bind(&AForm);
    TColorScheme::SetLabelColor(AForm, 0x0096009B);
    AForm.ForEach([](ui::Control& c) {
      if (auto* shape = dynamic_cast<ui::Shape*>(&c)) shape->SetFillColor(0);
    });
    TCC::AttachEffects(&AForm);
    TColorScheme::Apply(AForm, AScheme);
  }

  std::vector<std::string> fSchemes;
};

TEST_F(MainFormRepaint, PlayingRepaintsASmallPartAndMatchesAWholeRepaint) {
  for (const std::string& scheme : fSchemes) {
    SCOPED_TRACE(scheme);
    ui::Form form;
    Dress(form, scheme);
    Repaints repaints(form);
    ui::Control& caret = *form.FindDeep("rcTimeLineCaret");
    auto& time = dynamic_cast<ui::Label&>(*form.FindDeep("lblCurrentCompositionTime"));
    ui::Control& corner = *form.FindDeep("rcTopLeft");
    ui::Control& play = *form.FindDeep("ccPlay");

    // Playing: the caret steps and the time text changes; each repaints a few per cent.
    for (int second = 1; second <= 3; ++second) {
      const ui::RectF before = caret.AbsoluteRect();
      caret.SetX(caret.X() + 1.6f);
      const QRegion painted = repaints.Settle();
      EXPECT_LE(Repaints::Pixels(painted), kWindowPixels * 2 / 100) << "caret step " << second;
      EXPECT_TRUE(painted.contains(Pixels(before.United(caret.AbsoluteRect()))));
      time.SetText("00:0" + std::to_string(second));
      EXPECT_LE(Repaints::Pixels(repaints.Settle()), kWindowPixels / 100) << "time " << second;
    }

    // A click glow reaches 24 pixels around its control; a highlight stays inside it.
    TCC::SetClickGlow(&corner, true);
    EXPECT_EQ(repaints.Settle().boundingRect(),
              Pixels(corner.AbsoluteRect().Inflated(25).Intersected(form.LocalRect())));
    TCC::SetClickGlow(&corner, false);
    const QRegion glowOff = repaints.Settle();
    EXPECT_TRUE(glowOff.contains(Pixels(corner.AbsoluteRect().Inflated(24))));
    // The play circle comes back to the front: it is repainted too, and nothing else.
    const QRegion expected = QRegion(Pixels(corner.AbsoluteRect().Inflated(25))) +
                             QRegion(Pixels(play.PaintBounds()));
    EXPECT_TRUE((glowOff - expected).isEmpty());
    TCC::SetLighter(&corner, 0xFF40FF40, true);
    EXPECT_EQ(repaints.Settle().boundingRect(), Pixels(corner.AbsoluteRect().Inflated(1)));
    TCC::SetLighter(&corner, 0xFF40FF40, false);
    repaints.Settle();
    TCC::SetClickGlow(&play, true);
    repaints.Settle();
    caret.SetX(caret.X() + 1);
    repaints.Settle();
    TCC::SetClickGlow(&play, false);
    repaints.Settle();
    TCC::SetMark(form.FindDeep("rcBottomRight"), true);
    repaints.Settle();

    EXPECT_EQ(Repaints::DifferentPixels(repaints.Screen(), repaints.Whole()), 0)
        << "partial repaints differ from a whole repaint";
  }
}

}  // namespace
