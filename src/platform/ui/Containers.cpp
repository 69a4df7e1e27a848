#include "platform/ui/Containers.h"

#include <algorithm>

namespace tunesorter::ui {

Layout::Layout() : Control(ControlKind::Layout) {
  SetHitTest(false);
}

ScrollBox::ScrollBox() : Control(ControlKind::ScrollBox) {}

SizeF ScrollBox::ContentSize() const {
  SizeF size;
  for (Control* c : ChildList()) {
    if (!c->Visible()) continue;
    size.Width = std::max(size.Width, c->X() + c->Width());
    size.Height = std::max(size.Height, c->Y() + c->Height());
  }
  return size;
}

void ScrollBox::SetViewportPosition(PointF APosition) {
  const SizeF content = ContentSize();
  const float maxX = std::max(0.0f, content.Width - Width());
  const float maxY = std::max(0.0f, content.Height - Height());
  APosition.X = std::clamp(APosition.X, 0.0f, maxX);
  APosition.Y = std::clamp(APosition.Y, 0.0f, maxY);
  if (APosition == fViewport) return;
  PointF old = fViewport;
  fViewport = APosition;
  Repaint();
  if (OnViewportPositionChange) OnViewportPositionChange(*this, old, fViewport);
}

}  // namespace tunesorter::ui
