/*
 * Finds the control under a point by walking the tree front to back. Each level subtracts the
 * control's position and content offset to reach its children's coordinates, asks the container
 * for the children near the point, and tries them from last to first so that later, front-most
 * children win. A control itself is returned only when none of its children takes the point.
 */
#include "platform/ui/HitTest.h"

namespace tunesorter::ui {

namespace {

// Declared ahead because Find and FindAmongChildren call each other.
Control* Find(Control& AControl, PointF APoint);

// The front-most child hit at APoint (in the children's coordinates).
Control* FindAmongChildren(Control& AControl, PointF APoint) {
  int first = 0, last = 0;
  // Queries a 1x1 rectangle at the point, so ChildrenIn narrows the range [first, last) to the
  // children that may contain it.
  AControl.ChildrenIn({APoint.X, APoint.Y, APoint.X + 1, APoint.Y + 1}, first, last);
  // Walks backwards: a higher index is painted later and lies on top.
  for (int i = last - 1; i >= first; --i)
    if (Control* hit = Find(AControl.Child(i), APoint)) return hit;
  return nullptr;
}

// APoint is in AControl's parent content coordinates.
Control* Find(Control& AControl, PointF APoint) {
  // A hidden or disabled control removes its whole subtree from the search.
  if (!AControl.Visible() || !AControl.Enabled()) return nullptr;
  const PointF local = APoint - AControl.Position();
  // Only clipping controls reject points outside their bounds; children of other controls may
  // still be hit there.
  if (AControl.ClipsChildren() && !AControl.LocalRect().Contains(local)) return nullptr;
  const PointF inner = local - AControl.ContentOffset();
  if (Control* hit = FindAmongChildren(AControl, inner)) return hit;
  // Reached only when no child took the point, so children win over their parent.
  if (AControl.HitTest() && AControl.HitsPoint(local)) return &AControl;
  return nullptr;
}

}  // namespace

Control* ControlAt(Control& ARoot, PointF APoint) {
  if (!ARoot.Enabled()) return nullptr;
  // The root itself is never tested, only its subtree.
  return FindAmongChildren(ARoot, APoint - ARoot.ContentOffset());
}

}  // namespace tunesorter::ui
