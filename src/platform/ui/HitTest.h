#pragma once
// Finding the control under a point of a form. Pure tree walks, testable without a display.

#include "platform/ui/Control.h"

namespace tunesorter::ui {

// The front-most control under a point in the root's local coordinates that takes the mouse:
// shown, enabled, hit-test on, inside every clipping parent, and whose own HitsPoint agrees
// (pixel-exact for shapes with a picture). Controls with the hit test off are passed
// through, their children still count. Null when no control takes the point (the root
// itself is never returned).
Control* ControlAt(Control& ARoot, PointF APoint);

}  // namespace tunesorter::ui
