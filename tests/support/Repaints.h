#pragma once
// Follows the real repaints of a shown form's window (offscreen platform) and keeps a copy of
// the window made only of them, to compare with a whole repaint.
//
// Header only: used by the platform tests and the view tests.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <functional>

#include "platform/ui/Form.h"
#include "platform/ui/FormWidget.h"

namespace tunesorter::testing {

class Repaints {
 public:
  // Shows the form and waits for its first paint.
  explicit Repaints(ui::Form& AForm) : fForm(AForm), fOldOnPaint(AForm.OnPaint) {
    fForm.OnPaint = [this](ui::Form& ASender) {
      if (!fRendering) fPainted += LastRegion();
      if (fOldOnPaint) fOldOnPaint(ASender);
    };
    fForm.Show();
    Settle();
    fScreen = Whole();
  }
  ~Repaints() { fForm.OnPaint = fOldOnPaint; }
  Repaints(const Repaints&) = delete;
  Repaints& operator=(const Repaints&) = delete;

  ui::FormWidget& Widget() const { return *static_cast<ui::FormWidget*>(fForm.Host()); }

  // Waits until the window has painted (up to AMaxMs) and no further paint follows for a
  // moment; then paints the region of every paint since the last call into the kept copy,
  // through the window's own paint with that region. Returns that region (empty: none).
  QRegion Settle(int AMaxMs = 2000) {
    // A window that never paints leaves the region empty, which the callers check.
    (void)QTest::qWaitFor([&] { return !fPainted.isEmpty(); }, AMaxMs);
    for (uint64_t seen = 0; seen != fForm.PaintCount();) {
      seen = fForm.PaintCount();
      QTest::qWait(30);
    }
    const QRegion painted = fPainted;
    fPainted = QRegion();
    if (!fScreen.isNull() && !painted.isEmpty()) Render(fScreen, painted);
    return painted;
  }

  // Waits AMs and reports whether the window painted meanwhile.
  bool PaintsWithin(int AMs) {
    QTest::qWait(AMs);
    return !fPainted.isEmpty();
  }

  // The window's last paint as a region.
  QRegion LastRegion() const {
    QRegion region;
    for (const ui::RectF& r : fForm.LastPaintedAreas())
      region += QRect(static_cast<int>(r.Left), static_cast<int>(r.Top),
                      static_cast<int>(r.Width()), static_cast<int>(r.Height()));
    return region;
  }

  // The copy made of the paints seen by Settle, and a whole repaint now.
  const QImage& Screen() const { return fScreen; }
  QImage Whole() {
    QImage image(Widget().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Render(image, QRegion(Widget().rect()));
    return image;
  }

  // Pixels that differ between two pictures of the same size (-1 when the sizes differ).
  static int DifferentPixels(const QImage& A, const QImage& B) {
    if (A.size() != B.size()) return -1;
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
      for (int x = 0; x < A.width(); ++x) n += A.pixel(x, y) != B.pixel(x, y);
    return n;
  }

  static int Pixels(const QRegion& ARegion) {
    int n = 0;
    for (const QRect& r : ARegion) n += r.width() * r.height();
    return n;
  }

 private:
  void Render(QImage& ATarget, const QRegion& ARegion) {
    fRendering = true;
    // The region's top-left corner lands on the target offset.
    Widget().render(&ATarget, ARegion.boundingRect().topLeft(), ARegion, QWidget::RenderFlags());
    fRendering = false;
  }

  ui::Form& fForm;
  std::function<void(ui::Form&)> fOldOnPaint;
  QRegion fPainted;
  bool fRendering = false;
  QImage fScreen;
};

}  // namespace tunesorter::testing
