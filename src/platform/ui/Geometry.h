#pragma once
// Pure geometry of the hit test, testable without a display.

#include "platform/ui/Picture.h"
#include "platform/ui/Types.h"

namespace tunesorter::ui {

// Whether a point lies inside the ellipse inscribed in a rectangle of this size.
bool EllipseContains(SizeF ASize, PointF APoint);
// Whether a point lies inside a rectangle of this size with rounded corners.
bool RoundRectContains(SizeF ASize, float ARadius, PointF APoint);
// Whether a picture stretched over a control of this size is visible (alpha above 0) under
// a local point. The point is mapped onto the picture's pixels (the identity when the
// picture has the control's size) and truncated to whole pixels. False for an empty picture
// or a point outside.
bool PictureHits(const Picture& APicture, SizeF ASize, PointF APoint);

}  // namespace tunesorter::ui
