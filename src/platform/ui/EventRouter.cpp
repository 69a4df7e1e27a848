/*
 * Hands each mouse and drag event to one control, found by hit-testing from the root unless a
 * control holds the capture. Four weak references carry state between calls: fHover, fPressed and
 * fCapture from a press to its release, and fDragTarget during a drag. Any handler may destroy
 * controls, so each reference is read again after a handler runs instead of trusting a pointer
 * held from before.
 */
#include "platform/ui/EventRouter.h"

#include "platform/ui/Containers.h"
#include "platform/ui/HitTest.h"

namespace tunesorter::ui {

Control* EventRouter::Target(PointF APoint) {
  return ControlAt(fRoot, APoint);
}

void EventRouter::SetHover(Control* AControl) {
  Control* old = fHover.Get();
  if (old == AControl) return;
  // Stored before the leave handler runs, so a nested SetHover from that handler compares against
  // the new control.
  fHover = AControl;
  if (old) {
    old->SetMouseOver(false);
    if (old->OnMouseLeave) old->OnMouseLeave(*old);
  }
  // The leave handler may have destroyed the new control.
  Control* now = fHover.Get();
  if (now && now == AControl) {
    now->SetMouseOver(true);
    if (now->OnMouseEnter) now->OnMouseEnter(*now);
  }
}

void EventRouter::MouseDown(PointF APoint, MouseButton AButton, ShiftState AShift) {
  Control* target = fCapture.Get();
  if (!target) {
    target = Target(APoint);
    SetHover(target);
    // Read again because the enter or leave handlers may have destroyed the control that was hit.
    target = fHover.Get();
  }
  if (!target) return;
  fPressed = target;
  target->SetPressed(true);
  ControlRef ref(target);
  if (target->OnMouseDown) {
    const PointF local = target->AbsoluteToLocal(APoint);
    target->OnMouseDown(*target, AButton, AShift, local.X, local.Y);
  }
  // Capture is taken only after the handler returns, and only if the control survived it.
  if (Control* still = ref.Get(); still && still->AutoCapture()) fCapture = still;
}

void EventRouter::MouseMove(PointF APoint, ShiftState AShift) {
  // A captured control gets moves even outside its bounds, so its local point may be negative or
  // past its size.
  Control* target = fCapture.Get();
  if (!target) {
    SetHover(Target(APoint));
    target = fHover.Get();
  }
  if (target && target->OnMouseMove) {
    const PointF local = target->AbsoluteToLocal(APoint);
    target->OnMouseMove(*target, AShift, local.X, local.Y);
  }
}

void EventRouter::MouseUp(PointF APoint, MouseButton AButton, ShiftState AShift) {
  Control* target = fCapture.Get();
  if (!target) target = Target(APoint);
  Control* pressed = fPressed.Get();
  // Cleared before any handler runs, so OnMouseUp and OnClick already see no capture.
  fPressed.Reset();
  fCapture.Reset();
  if (pressed) pressed->SetPressed(false);
  if (target) {
    ControlRef ref(target);
    const PointF local = target->AbsoluteToLocal(APoint);
    if (target->OnMouseUp) target->OnMouseUp(*target, AButton, AShift, local.X, local.Y);
    // The click also needs the left button and a fresh hit test at the release point, so a
    // captured press released outside its control gives no click.
    target = ref.Get();
    // A click: pressed and released over the same control.
    if (target && target == pressed && AButton == MouseButton::Left && target->OnClick &&
        Target(APoint) == target)
      target->OnClick(*target);
  }
  // Capture froze the hover, so this sends the leave and enter it held back.
  SetHover(Target(APoint));
}

void EventRouter::MouseLeaveWindow() {
  if (fCapture.Get()) return;  // the captured control keeps the pointer
  SetHover(nullptr);
}

bool EventRouter::MouseWheel(PointF APoint, int AWheelDelta, ShiftState AShift) {
  for (Control* c = Target(APoint); c != nullptr && c != &fRoot; c = c->Parent()) {
    if (c->OnMouseWheel) {
      bool handled = false;
      c->OnMouseWheel(*c, AShift, AWheelDelta, handled);
      if (handled) return true;
    }
    if (c->Kind() == ControlKind::ScrollBox) {
      auto* box = static_cast<ScrollBox*>(c);
      // One notch (120) scrolls three lines of 16 pixels.
      const float step = static_cast<float>(AWheelDelta) / 120.0f * 48.0f;
      // Example: a delta of 120 gives a step of 48 and moves the viewport up 48 pixels, while -240
      // moves it down 96.
      box->SetViewportPosition({box->ViewportPosition().X, box->ViewportPosition().Y - step});
      return true;
    }
  }
  return false;
}

DragOperation EventRouter::DragEnter(PointF APoint, const DragData& AData) {
  // Cleared so that DragMove sees a change and sends enter, with no leave sent to a target left
  // from an earlier drag.
  fDragTarget.Reset();
  return DragMove(APoint, AData);
}

DragOperation EventRouter::DragMove(PointF APoint, const DragData& AData) {
  Control* target = Target(APoint);
  Control* old = fDragTarget.Get();
  if (target != old) {
    fDragTarget = target;
    if (old && old->OnDragLeave) old->OnDragLeave(*old);
    target = fDragTarget.Get();
    if (target && target->OnDragEnter)
      target->OnDragEnter(*target, AData, target->AbsoluteToLocal(APoint));
    target = fDragTarget.Get();
  }
  DragOperation operation = DragOperation::None;
  if (target && target->OnDragOver)
    target->OnDragOver(*target, AData, target->AbsoluteToLocal(APoint), operation);
  return operation;
}

void EventRouter::DragLeave() {
  Control* old = fDragTarget.Get();
  fDragTarget.Reset();
  if (old && old->OnDragLeave) old->OnDragLeave(*old);
}

bool EventRouter::Drop(PointF APoint, const DragData& AData) {
  // Ends the drag without OnDragLeave; the control now under the point takes the drop whatever
  // OnDragOver last answered.
  fDragTarget.Reset();
  Control* target = Target(APoint);
  if (!target || !target->OnDragDrop) return false;
  target->OnDragDrop(*target, AData, target->AbsoluteToLocal(APoint));
  return true;
}

}  // namespace tunesorter::ui
