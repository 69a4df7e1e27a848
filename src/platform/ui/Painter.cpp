/*
 * Paints a control tree with QPainter. PaintFormArea clips to the requested area and starts from
 * the form. PaintChildren and PaintClipped then recurse, translating into each child's
 * coordinates, multiplying opacity, and skipping a control whose bounds plus outer glow miss the
 * clip area while still visiting its children. A drawn control gets its outer glows, then
 * PaintSelf, which dispatches on the kind, then its inner glows. Every transform, clip and opacity
 * change is wrapped in save/restore, so it stays local to one control.
 */
#include "platform/ui/Painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>

#include "platform/ui/Containers.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Glow.h"
#include "platform/ui/PictureAccess.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace tunesorter::ui {

QFont ToQFont(const Font& AFont);  // Text.cpp

namespace {

// Color is handed straight to fromRgba as a 32-bit ARGB value.
QColor ToQColor(Color AColor) {
  return QColor::fromRgba(AColor);
}

QRectF ToQRect(const RectF& R) {
  return QRectF(R.Left, R.Top, R.Width(), R.Height());
}

// The whole pixels a picture stretched over this size is scaled to (at least one).
QSize PixelSize(double AWidth, double AHeight) {
  // Rounds each side to whole pixels, at least 1, so a tiny target never becomes the empty size
  // that ScaledImageOf rejects; e.g. 0.4 x 20.6 gives 1 x 21.
  return {std::max(1, Nearest(AWidth)), std::max(1, Nearest(AHeight))};
}

// The outline of a shape shrunk by AInset on each side, or an empty path when the inset swallows
// the rectangle. Any shape that is not a circle is treated as a Rectangle.
QPainterPath ShapePath(const Shape& AShape, float AInset) {
  QPainterPath path;
  QRectF r = ToQRect(AShape.LocalRect()).adjusted(AInset, AInset, -AInset, -AInset);
  if (r.width() <= 0 || r.height() <= 0) return path;
  if (AShape.Kind() == ControlKind::Circle) {
    path.addEllipse(r);
  } else {
    const float radius = static_cast<const Rectangle&>(AShape).CornerRadius();
    // The corner radius shrinks with the inset, so a stroke's centre line follows the outer curve,
    // and is capped at half the shorter side; e.g. radius 10 and inset 2 on a 34x12 shape give a
    // 30x8 rect and rr = min(8, 4) = 4.
    const double rr =
        std::max(0.0, std::min<double>(radius - AInset, std::min(r.width(), r.height()) / 2));
    if (rr > 0)
      path.addRoundedRect(r, rr, rr);
    else
      path.addRect(r);
  }
  return path;
}

void PaintShape(QPainter& P, const Shape& S) {
  // A fully transparent stroke colour means no outline at all, whatever the thickness.
  const float stroke = (AlphaOf(S.StrokeColor()) != 0) ? S.StrokeThickness() : 0;
  switch (S.GetFillKind()) {
    case FillKind::None:
      break;
    case FillKind::Solid:
      if (AlphaOf(S.FillColor()) != 0) P.fillPath(ShapePath(S, 0), ToQColor(S.FillColor()));
      break;
    case FillKind::Gradient: {
      const QRectF r = ToQRect(S.LocalRect());
      // The gradient runs vertically, from top to bottom or reversed.
      QLinearGradient gradient(S.GradientBottomToTop() ? r.bottomLeft() : r.topLeft(),
                               S.GradientBottomToTop() ? r.topLeft() : r.bottomLeft());
      for (const GradientStop& stop : S.Gradient())
        gradient.setColorAt(stop.Offset, ToQColor(stop.StopColor));
      P.fillPath(ShapePath(S, 0), gradient);
      break;
    }
    case FillKind::Picture: {
      if (S.Width() <= 0 || S.Height() <= 0) break;
      // The picture is stretched over the shape's whole pixel size; ScaledImageOf keeps the scaled
      // copy between paints.
      const QImage image = ScaledImageOf(S.FillPicture(), PixelSize(S.Width(), S.Height()));
      if (image.isNull()) break;
      P.save();
      QPainterPath clip = ShapePath(S, 0);
      // A rectangle needs no clip path (and drawing without one is exact at the edges).
      const bool plainRect = S.Kind() == ControlKind::Rectangle &&
                             static_cast<const Rectangle&>(S).CornerRadius() <= 0;
      // Circles and rounded rectangles are clipped to their outline.
      if (!plainRect) P.setClipPath(clip, Qt::IntersectClip);
      P.drawImage(ToQRect(S.LocalRect()), image);
      P.restore();
      break;
    }
  }
  if (stroke > 0) {
    QPen pen(ToQColor(S.StrokeColor()), stroke);
    pen.setJoinStyle(Qt::RoundJoin);
    // The path is inset by half the stroke width, so the whole line stays inside the shape's
    // rectangle.
    P.strokePath(ShapePath(S, stroke / 2), pen);
  }
}

// Leading, Center and Trailing map to left, centre and right horizontally and to top, centre and
// bottom vertically.
int ToQtAlign(const Label& L) {
  int flags = 0;
  switch (L.HorzAlign()) {
    case TextAlign::Leading:
      flags |= Qt::AlignLeft;
      break;
    case TextAlign::Center:
      flags |= Qt::AlignHCenter;
      break;
    case TextAlign::Trailing:
      flags |= Qt::AlignRight;
      break;
  }
  switch (L.VertAlign()) {
    case TextAlign::Leading:
      flags |= Qt::AlignTop;
      break;
    case TextAlign::Center:
      flags |= Qt::AlignVCenter;
      break;
    case TextAlign::Trailing:
      flags |= Qt::AlignBottom;
      break;
  }
  return flags;
}

void PaintLabel(QPainter& P, const Label& L) {
  // A memo fills its background before the text, even when the text is empty.
  if (L.Kind() == ControlKind::Memo) {
    const auto& memo = static_cast<const Memo&>(L);
    if (AlphaOf(memo.BackgroundColor()) != 0)
      P.fillRect(ToQRect(L.LocalRect()), ToQColor(memo.BackgroundColor()));
  }
  // Empty text or a fully transparent font colour draws nothing beyond the memo background.
  if (L.Text().empty() || AlphaOf(L.FontColor()) == 0) return;
  QFont font = ToQFont(L.GetFont());
  P.setFont(font);
  P.setPen(ToQColor(L.FontColor()));
  QRectF r = ToQRect(L.LocalRect());
  QString text = QString::fromStdString(L.Text());
  if (L.WordWrap()) {
    // Wrapped text keeps a 2-pixel margin on every side.
    P.drawText(r.adjusted(2, 2, -2, -2), ToQtAlign(L) | Qt::TextWordWrap, text);
  } else {
    // A long text is cut with an ellipsis rather than running over its neighbours.
    QFontMetricsF metrics(font);
    // The middle of the text is elided, so its beginning and end both stay readable.
    text = metrics.elidedText(text, Qt::ElideMiddle, r.width());
    P.drawText(r, ToQtAlign(L) | Qt::TextSingleLine, text);
  }
}

void PaintImage(QPainter& P, const Image& I) {
  const QImage& original = ImageOf(I.GetPicture());
  if (original.isNull()) return;
  // Fits the picture inside the control with its aspect ratio and centres it; e.g. 200x100 in a
  // 50x50 image gives 50x25 at y 12.5.
  QSizeF fitted =
      QSizeF(original.size()).scaled(QSizeF(I.Width(), I.Height()), Qt::KeepAspectRatio);
  QRectF target((I.Width() - fitted.width()) / 2, (I.Height() - fitted.height()) / 2,
                fitted.width(), fitted.height());
  // The picture is scaled to the fitted pixel size in advance rather than by the painter's
  // transform.
  const QImage image = ScaledImageOf(I.GetPicture(), PixelSize(fitted.width(), fitted.height()));
  if (!image.isNull()) P.drawImage(target, image);
}

void PaintButton(QPainter& P, const Button& B) {
  const bool enabled = B.AbsoluteEnabled();
  // The half-pixel inset puts the 1-pixel border on pixel centres, so it covers whole pixels.
  QRectF r = ToQRect(B.LocalRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  // The state colours take precedence as disabled, then pressed, then hovered, then normal.
  if (!enabled) {
    gradient.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
    gradient.setColorAt(1, QColor(0xE6, 0xE6, 0xE6));
  } else if (B.IsPressed()) {
    gradient.setColorAt(0, QColor(0xCF, 0xDB, 0xE8));
    gradient.setColorAt(1, QColor(0xE2, 0xEA, 0xF3));
  } else if (B.IsMouseOver()) {
    gradient.setColorAt(0, QColor(0xFA, 0xFC, 0xFF));
    gradient.setColorAt(1, QColor(0xE3, 0xEC, 0xF6));
  } else {
    gradient.setColorAt(0, QColor(0xFD, 0xFD, 0xFD));
    gradient.setColorAt(1, QColor(0xE9, 0xE9, 0xE9));
  }
  P.setPen(QPen(enabled ? QColor(0x9A, 0xA3, 0xAD) : QColor(0xC8, 0xC8, 0xC8), 1));
  P.setBrush(gradient);
  P.drawRoundedRect(r, 4, 4);
  P.setFont(ToQFont(B.GetFont()));
  P.setPen(enabled ? QColor(0x20, 0x20, 0x20) : QColor(0x9C, 0x9C, 0x9C));
  P.drawText(r, Qt::AlignCenter, QString::fromStdString(B.Text()));
}

void PaintProgress(QPainter& P, const ProgressBar& B) {
  QRectF r = ToQRect(B.LocalRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  P.setPen(QPen(QColor(0xB4, 0xB9, 0xBF), 1));
  P.setBrush(QColor(0xF4, 0xF5, 0xF6));
  P.drawRoundedRect(r, 3, 3);
  const double fraction = B.Fraction();
  // A zero or negative fraction draws only the empty trough.
  if (fraction <= 0) return;
  QRectF chunk = r.adjusted(2, 2, -2, -2);
  // The fraction scales the inner width; e.g. 0.25 on a bar 105 wide gives an inner width of 100
  // and a chunk 25 wide.
  chunk.setWidth(chunk.width() * fraction);
  QLinearGradient gradient(chunk.topLeft(), chunk.bottomLeft());
  gradient.setColorAt(0, QColor(0x5E, 0xC2, 0x6A));
  gradient.setColorAt(1, QColor(0x2E, 0x9B, 0x3E));
  P.setPen(Qt::NoPen);
  P.setBrush(gradient);
  P.drawRoundedRect(chunk, 2, 2);
}

// Draws, from the cache, each enabled effect of the given kind that has positive opacity. The
// image sits at a negative offset, so it reaches beyond the control's rectangle.
void PaintGlows(QPainter& P, const Control& C, GlowKind AKind) {
  for (const Effect* effect : C.Effects()) {
    if (!effect->Enabled() || effect->Kind() != AKind || effect->Opacity() <= 0) continue;
    const Effect::Cache& cache = GlowFor(C, *effect);
    if (cache.Image.isNull()) continue;
    P.drawImage(QPointF(cache.Offset, cache.Offset), cache.Image);
  }
}

}  // namespace

// Control, Layout and ScrollBox have no look of their own, and a transparent form leaves its
// background unpainted.
void PaintSelf(QPainter& P, const Control& C) {
  switch (C.Kind()) {
    case ControlKind::Rectangle:
    case ControlKind::Circle:
      PaintShape(P, static_cast<const Shape&>(C));
      break;
    case ControlKind::Label:
    case ControlKind::Memo:
      PaintLabel(P, static_cast<const Label&>(C));
      break;
    case ControlKind::Image:
      PaintImage(P, static_cast<const Image&>(C));
      break;
    case ControlKind::Button:
      PaintButton(P, static_cast<const Button&>(C));
      break;
    case ControlKind::ProgressBar:
      PaintProgress(P, static_cast<const ProgressBar&>(C));
      break;
    case ControlKind::Form: {
      const auto& form = static_cast<const Form&>(C);
      if (!form.Transparency())
        P.fillRect(ToQRect(C.LocalRect()), ToQColor(form.BackgroundColor()));
      break;
    }
    case ControlKind::Control:
    case ControlKind::Layout:
    case ControlKind::ScrollBox:
      break;
  }
}

namespace {

// Antialiased edges at fractional places reach into the next pixel.
constexpr float kEdgeMargin = 1.0f;

// Declared ahead because PaintClipped and PaintChildren call each other.
void PaintClipped(QPainter& P, const Control& C, const RectF& AClip);

// AClip is the area to paint in C's local coordinates.
void PaintChildren(QPainter& P, const Control& C, RectF AClip) {
  if (C.ChildCount() == 0) return;
  // A clipping control narrows the area; when nothing is left, its whole subtree is skipped.
  if (C.ClipsChildren()) {
    AClip = AClip.Intersected(C.LocalRect());
    if (AClip.IsEmpty()) return;
  }
  P.save();
  // The clip is set before the content-offset translation, so it stays on C's own rectangle.
  if (C.ClipsChildren()) P.setClipRect(ToQRect(C.LocalRect()), Qt::IntersectClip);
  const PointF offset = C.ContentOffset();
  P.translate(offset.X, offset.Y);
  // Moves the area into content coordinates to match the translation; e.g. a content offset of (0,
  // -50) shifts the area down by 50.
  AClip = AClip.Offset({-offset.X, -offset.Y});
  int first = 0, last = 0;
  // Children are painted in index order, so later ones land on top, matching the hit test's
  // back-to-front search.
  C.ChildrenIn(AClip, first, last);
  for (int i = first; i < last; ++i) PaintClipped(P, C.Child(i), AClip);
  P.restore();
}

// AClip is the area to paint in the coordinates of C's parent. A control whose own paint
// (its rectangle and its outer glows) misses it is not drawn; its children are still
// visited, as they may lie outside it.
void PaintClipped(QPainter& P, const Control& C, const RectF& AClip) {
  if (!C.Visible() || C.Opacity() <= 0) return;
  // Moves the area into C's local coordinates.
  const RectF clip = AClip.Offset({-C.X(), -C.Y()});
  const bool drawn =
      !C.LocalRect().Inflated(C.OuterGlowExtent() + kEdgeMargin).Intersected(clip).IsEmpty();
  if (!drawn && C.ChildCount() == 0) return;
  P.save();
  P.translate(C.X(), C.Y());
  // Opacity multiplies down the tree; e.g. 0.5 on a parent and 0.5 on a child paint the child at
  // 0.25.
  P.setOpacity(P.opacity() * C.Opacity());
  if (drawn) {
    PaintGlows(P, C, GlowKind::Outer);
    PaintSelf(P, C);
    PaintGlows(P, C, GlowKind::Inner);
  }
  // Children are visited even when C itself was not drawn.
  PaintChildren(P, C, clip);
  P.restore();
}

void SetRenderHints(QPainter& P) {
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setRenderHint(QPainter::SmoothPixmapTransform, true);
  P.setRenderHint(QPainter::TextAntialiasing, true);
}

}  // namespace

void PaintControl(QPainter& P, const Control& C) {
  // An area large enough to cover every control, so nothing is culled.
  const RectF everything{-1e9f, -1e9f, 1e9f, 1e9f};
  PaintClipped(P, C, everything);
}

void PaintForm(QPainter& P, const Form& F) {
  PaintFormArea(P, F, F.LocalRect());
}

void PaintFormArea(QPainter& P, const Form& F, const RectF& AArea) {
  // An area outside the form paints nothing.
  const RectF area = AArea.Intersected(F.LocalRect());
  if (area.IsEmpty()) return;
  P.save();
  // The hints are set once here and carry through the nested save/restore pairs.
  SetRenderHints(P);
  P.setClipRect(ToQRect(area), Qt::IntersectClip);
  // The form is painted directly rather than through PaintClipped, so its position, visibility,
  // opacity and glows play no part.
  PaintSelf(P, F);
  PaintChildren(P, F, area);
  P.restore();
}

}  // namespace tunesorter::ui
