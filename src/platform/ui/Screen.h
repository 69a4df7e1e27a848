#pragma once
// The screen as the toolkit sees it: the desktop's work area and the mouse cursor.
// Main thread only.

#include "platform/ui/Types.h"

namespace tunesorter::ui {

// The primary screen's available area (without panels), in screen pixels.
RectF DesktopRect();
// The primary screen's whole area (panels included), in screen pixels.
RectF ScreenRect();
// The mouse cursor's position on the screen.
PointF CursorPos();
// Moves the mouse cursor (used by tests on the offscreen platform).
void SetCursorPos(PointF APoint);
// The height of the system's mouse cursor in pixels.
int CursorHeight();

}  // namespace tunesorter::ui
