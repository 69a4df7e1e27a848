/*
 * Fill and stroke setters for shapes, plus the two-step hit test. Each setter switches the fill
 * kind, stores the new values and reports the change through LookChanged. A shape's hit test first
 * asks the subclass's OutlineContains, and only then checks the fill picture's pixels.
 */
#include "platform/ui/Shapes.h"

#include "platform/ui/Geometry.h"

namespace tunesorter::ui {

void Shape::SetFillColor(Color AColor) {
  fFillKind = FillKind::Solid;
  fFillColor = AColor;
  // Dropping the picture stops an unused fill picture from being held; the colour and gradient
  // fields are kept even when another fill replaces them.
  fFillPicture = Picture();
  LookChanged();
}

void Shape::SetFillPicture(Picture APicture) {
  fFillKind = FillKind::Picture;
  fFillPicture = std::move(APicture);
  LookChanged();
}

void Shape::SetFillNone() {
  fFillKind = FillKind::None;
  fFillPicture = Picture();
  LookChanged();
}

void Shape::SetFillGradient(std::vector<GradientStop> AStops, bool ABottomToTop) {
  fFillKind = FillKind::Gradient;
  fGradient = std::move(AStops);
  fGradientBottomToTop = ABottomToTop;
  fFillPicture = Picture();
  LookChanged();
}

void Shape::SetStroke(Color AColor, float AThickness) {
  fStrokeColor = AColor;
  // A negative thickness is clamped, so -2 becomes 0, which draws no stroke.
  fStrokeThickness = AThickness < 0 ? 0 : AThickness;
  LookChanged();
}

bool Shape::HitsPoint(PointF ALocal) const {
  if (!OutlineContains(ALocal)) return false;
  if (fFillKind == FillKind::Picture) return PictureHits(fFillPicture, Size(), ALocal);
  // Solid, gradient and None fills all hit across the whole outline; only a picture fill narrows
  // the hit area to its pixels.
  return true;
}

void Rectangle::SetCornerRadius(float ARadius) {
  // A negative radius becomes 0, giving square corners.
  fCornerRadius = ARadius < 0 ? 0 : ARadius;
  LookChanged();
}

bool Rectangle::OutlineContains(PointF ALocal) const {
  return RoundRectContains(Size(), fCornerRadius, ALocal);
}

bool Circle::OutlineContains(PointF ALocal) const {
  return EllipseContains(Size(), ALocal);
}

}  // namespace tunesorter::ui
