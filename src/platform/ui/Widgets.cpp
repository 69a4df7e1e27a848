/*
 * Property setters and hit tests for the image, push button and progress bar. Setters report
 * changes through LookChanged. The progress bar keeps its value inside its bounds by running
 * SetValue again whenever a bound moves.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>

#include "platform/ui/Geometry.h"

namespace tunesorter::ui {

Image::Image() : Control(ControlKind::Image) {}

void Image::SetPicture(ui::Picture APicture) {
  fPicture = std::move(APicture);
  LookChanged();
}

bool Image::HitsPoint(PointF ALocal) const {
  // Unlike shapes, there is no pixel test: a non-empty picture takes hits across the whole local
  // rectangle, even over transparent pixels.
  return fPicture.IsEmpty() ? false : LocalRect().Contains(ALocal);
}

Button::Button() : Control(ControlKind::Button) {}

void Button::SetText(std::string AText) {
  fText = std::move(AText);
  LookChanged();
}

ProgressBar::ProgressBar() : Control(ControlKind::ProgressBar) {
  // The bar only shows progress, so it takes no mouse hits.
  SetHitTest(false);
}

void ProgressBar::SetMin(double AValue) {
  fMin = AValue;
  // Clamps the current value into the new range: with a maximum of 100 and a value of 80, setting
  // the maximum to 50 brings the value down to 50.
  SetValue(fValue);
  LookChanged();
}

void ProgressBar::SetMax(double AValue) {
  fMax = AValue;
  SetValue(fValue);
  LookChanged();
}

void ProgressBar::SetValue(double AValue) {
  // Ordering the bounds first means a minimum above the maximum still clamps, instead of giving
  // std::clamp reversed bounds.
  const double lo = std::min(fMin, fMax);
  const double hi = std::max(fMin, fMax);
  AValue = std::clamp(AValue, lo, hi);
  if (AValue == fValue) return;
  fValue = AValue;
  LookChanged();
}

double ProgressBar::Fraction() const {
  // An empty or reversed range gives 0. Otherwise, for example, minimum 20, maximum 120 and value
  // 70 give 0.5.
  if (fMax <= fMin) return 0;
  return (fValue - fMin) / (fMax - fMin);
}

}  // namespace tunesorter::ui
