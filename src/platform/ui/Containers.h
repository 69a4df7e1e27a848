#pragma once
// Containers: an invisible layout and a scroll box with a moving viewport.

#include <functional>

#include "platform/ui/Control.h"

namespace tunesorter::ui {

// Groups children; it does not take the mouse itself.
class Layout : public Control {
 public:
  Layout();
};

// Shows its children through a viewport that the wheel (or the program) moves vertically.
// Children are placed in content coordinates; the box clips them to its rectangle.
class ScrollBox : public Control {
 public:
  ScrollBox();

  PointF ViewportPosition() const { return fViewport; }
  // Moves the viewport; clamped to the content. Calls OnViewportPositionChange when it moved.
  void SetViewportPosition(PointF APosition);
  // The content's extent: the bottom-right corner of the farthest child.
  SizeF ContentSize() const;
  PointF ContentOffset() const override { return {-fViewport.X, -fViewport.Y}; }
  bool ClipsChildren() const override { return true; }

  std::function<void(ScrollBox& ASender, PointF AOld, PointF ANew)> OnViewportPositionChange;

 private:
  PointF fViewport;
};

}  // namespace tunesorter::ui
