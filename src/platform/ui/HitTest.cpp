#include "platform/ui/HitTest.h"

namespace tunesorter::ui {

namespace {

// APoint is in AControl's parent content coordinates.
Control* Find(Control& AControl, PointF APoint) {
  if (!AControl.Visible() || !AControl.Enabled()) return nullptr;
  const PointF local = APoint - AControl.Position();
  if (AControl.ClipsChildren() && !AControl.LocalRect().Contains(local)) return nullptr;
  const PointF inner = local - AControl.ContentOffset();
  for (int i = AControl.ChildCount() - 1; i >= 0; --i)
    if (Control* hit = Find(AControl.Child(i), inner)) return hit;
  if (AControl.HitTest() && AControl.HitsPoint(local)) return &AControl;
  return nullptr;
}

}  // namespace

Control* ControlAt(Control& ARoot, PointF APoint) {
  if (!ARoot.Enabled()) return nullptr;
  const PointF inner = APoint - ARoot.ContentOffset();
  for (int i = ARoot.ChildCount() - 1; i >= 0; --i)
    if (Control* hit = Find(ARoot.Child(i), inner)) return hit;
  return nullptr;
}

}  // namespace tunesorter::ui
