/*
 * Implements the container controls: Layout turns off its hit testing, and ScrollBox keeps a
 * viewport offset clamped to its content size and can stack its children vertically. Stacking
 * keeps the children ordered by Y with no gaps, which lets ChildrenIn find the ones in an area by
 * binary search.
 */
#include "platform/ui/Containers.h"

#include <algorithm>

namespace tunesorter::ui {

Layout::Layout() : Control(ControlKind::Layout) {
  SetHitTest(false);
}

ScrollBox::ScrollBox() : Control(ControlKind::ScrollBox) {}

SizeF ScrollBox::ContentSize() const {
  SizeF size;
  if (fStacked) {
    // The stack's last child is the lowest; the children share the box's width.
    for (int i = ChildCount() - 1; i >= 0; --i) {
      const Control& c = Child(i);
      if (!c.Visible()) continue;
      size.Height = c.Y() + c.Height();
      size.Width = std::max(Width(), c.X() + c.Width());
      break;
    }
    return size;
  }
  for (Control* c : ChildList()) {
    if (!c->Visible()) continue;
    size.Width = std::max(size.Width, c->X() + c->Width());
    size.Height = std::max(size.Height, c->Y() + c->Height());
  }
  return size;
}

void ScrollBox::SetViewportPosition(PointF APosition) {
  const SizeF content = ContentSize();
  // Example: content 300 high in a box 100 high gives maxY 200, so a request for 250 becomes 200;
  // content smaller than the box pins the position at 0.
  const float maxX = std::max(0.0f, content.Width - Width());
  const float maxY = std::max(0.0f, content.Height - Height());
  APosition.X = std::clamp(APosition.X, 0.0f, maxX);
  APosition.Y = std::clamp(APosition.Y, 0.0f, maxY);
  // An unchanged position neither repaints nor calls the handler.
  if (APosition == fViewport) return;
  PointF old = fViewport;
  fViewport = APosition;
  Repaint();
  if (OnViewportPositionChange) OnViewportPositionChange(*this, old, fViewport);
}

void ScrollBox::SetStacked(bool AValue) {
  if (AValue == fStacked) return;
  fStacked = AValue;
  if (fStacked) Restack(0);
}

void ScrollBox::Restack(int AFromIndex) {
  if (!fStacked) return;
  const int count = ChildCount();
  AFromIndex = std::clamp(AFromIndex, 0, count);
  float top = 0;
  if (AFromIndex > 0) {
    const Control& before = Child(AFromIndex - 1);
    top = before.Y() + before.Height();
  }
  // Hidden children are stacked too, each taking its own height.
  for (int i = AFromIndex; i < count; ++i) {
    Control& c = Child(i);
    c.SetY(top);
    top += c.Height();
  }
}

void ScrollBox::ChildrenChanged(int AFromIndex) {
  Restack(AFromIndex);
}

void ScrollBox::ChildrenIn(const RectF& AArea, int& AFirst, int& ALast) const {
  const int count = ChildCount();
  if (!fStacked) {
    AFirst = 0;
    ALast = count;
    return;
  }
  // The first child whose bottom lies below the area's top, and the first one that starts at
  // or below its bottom; one more on each side for edges drawn at fractional places.
  int low = 0, high = count;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    const Control& c = Child(mid);
    if (c.Y() + c.Height() <= AArea.Top)
      low = mid + 1;
    else
      high = mid;
  }
  AFirst = std::max(0, low - 1);
  high = count;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (Child(mid).Y() < AArea.Bottom)
      low = mid + 1;
    else
      high = mid;
  }
  // Example: four children 20 high at 0, 20, 40 and 60 with an area from 25 to 45 give AFirst 0
  // and ALast 4, an end one past the last child, as in the unstacked case.
  ALast = std::min(count, low + 1);
}

}  // namespace tunesorter::ui
