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
//
// A stacked box places its children itself, one under the other in child order from the top
// (each child's Y is the bottom of the one before; X and the sizes stay the owner's) when a
// child is added, removed or moved in the z-order, and on Restack. It knows then where every
// child lies, so painting and hit testing look only at the children that reach the viewport,
// and a list of many thousands of children costs what is visible. Its children keep their
// painting within their own height (no outer glow reaching into a neighbour); a child moved
// or given another height by its owner takes its place again at the next Restack.
class ScrollBox : public Control {
 public:
  ScrollBox();

  PointF ViewportPosition() const { return fViewport; }
  // Moves the viewport; clamped to the content. Calls OnViewportPositionChange when it moved.
  void SetViewportPosition(PointF APosition);
  // The content's extent: the bottom-right corner of the farthest visible child.
  SizeF ContentSize() const;
  PointF ContentOffset() const override { return {-fViewport.X, -fViewport.Y}; }
  bool ClipsChildren() const override { return true; }

  bool Stacked() const { return fStacked; }
  // Switches the stacking on (the children are placed at once) or off (they stay where
  // they are).
  void SetStacked(bool AValue);
  // Places the children from AFromIndex on under the one before.
  void Restack(int AFromIndex = 0);
  void ChildrenIn(const RectF& AArea, int& AFirst, int& ALast) const override;

  std::function<void(ScrollBox& ASender, PointF AOld, PointF ANew)> OnViewportPositionChange;

 protected:
  void ChildrenChanged(int AFromIndex) override;

 private:
  PointF fViewport;
  bool fStacked = false;
};

}  // namespace tunesorter::ui
