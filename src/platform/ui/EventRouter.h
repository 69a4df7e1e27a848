#pragma once
// Routes the mouse events of one form's window into its control tree: the control under
// the pointer gets them, with enter and leave as the pointer moves between controls, a
// click when a press and a release meet on the same control, and the whole press-to-release
// sequence when the pressed control has automatic capture. A plain class: the widget feeds
// it window events, tests feed it points.
//
// Main thread only. Handlers may change or destroy controls; the router keeps only weak
// references.

#include "platform/ui/Control.h"

namespace tunesorter::ui {

class EventRouter {
 public:
  explicit EventRouter(Control& ARoot) : fRoot(ARoot) {}

  // Points are in the root's local coordinates (the form's client area).
  void MouseDown(PointF APoint, MouseButton AButton, ShiftState AShift);
  void MouseMove(PointF APoint, ShiftState AShift);
  void MouseUp(PointF APoint, MouseButton AButton, ShiftState AShift);
  // The pointer left the window.
  void MouseLeaveWindow();
  // Returns whether a control used the wheel.
  bool MouseWheel(PointF APoint, int AWheelDelta, ShiftState AShift);

  // A drag from outside: the operation that the control under the point accepts.
  DragOperation DragEnter(PointF APoint, const DragData& AData);
  DragOperation DragMove(PointF APoint, const DragData& AData);
  void DragLeave();
  // Returns whether a control took the drop.
  bool Drop(PointF APoint, const DragData& AData);

  Control* Hovered() const { return fHover.Get(); }
  Control* Captured() const { return fCapture.Get(); }

 private:
  Control* Target(PointF APoint);
  void SetHover(Control* AControl);

  Control& fRoot;
  ControlRef fHover;
  ControlRef fCapture;
  ControlRef fPressed;
  ControlRef fDragTarget;
};

}  // namespace tunesorter::ui
