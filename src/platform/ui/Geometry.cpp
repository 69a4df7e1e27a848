/*
 * Hit tests for shaped controls, each taking a point in a box's local coordinates with the
 * top-left corner at 0, 0.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>

namespace tunesorter::ui {

bool EllipseContains(SizeF ASize, PointF APoint) {
  if (ASize.Width <= 0 || ASize.Height <= 0) return false;
  const double rx = ASize.Width / 2.0;
  const double ry = ASize.Height / 2.0;
  const double dx = (APoint.X - rx) / rx;
  const double dy = (APoint.Y - ry) / ry;
  // Example: in 100 x 50 the point 50, 0 gives dx 0 and dy -1, exactly on the edge, so it counts
  // as inside.
  return dx * dx + dy * dy <= 1.0;
}

bool RoundRectContains(SizeF ASize, float ARadius, PointF APoint) {
  if (!RectF{0, 0, ASize.Width, ASize.Height}.Contains(APoint)) return false;
  const float r = std::min({ARadius, ASize.Width / 2, ASize.Height / 2});
  if (r <= 0) return true;
  // The nearest corner centre; inside the cross of the two bands there is nothing to test.
  const float cx = std::clamp(APoint.X, r, ASize.Width - r);
  const float cy = std::clamp(APoint.Y, r, ASize.Height - r);
  const float dx = APoint.X - cx;
  const float dy = APoint.Y - cy;
  return dx * dx + dy * dy <= r * r;
}

bool PictureHits(const Picture& APicture, SizeF ASize, PointF APoint) {
  if (APicture.IsEmpty() || ASize.Width <= 0 || ASize.Height <= 0) return false;
  if (!RectF{0, 0, ASize.Width, ASize.Height}.Contains(APoint)) return false;
  // Example: a 32 x 32 picture shown at 64 x 64 maps the point 63.9, 10 to pixel 31, 5.
  const double px = APoint.X * APicture.Width() / ASize.Width;
  const double py = APoint.Y * APicture.Height() / ASize.Height;
  const int x = static_cast<int>(px);  // truncated, as the pixel under the point
  const int y = static_cast<int>(py);
  return AlphaOf(APicture.Pixel(x, y)) != 0;
}

}  // namespace tunesorter::ui
