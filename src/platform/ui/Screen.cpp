/*
 * Reads the primary screen's areas and the mouse cursor through Qt and turns them into the
 * toolkit's float types; with no primary screen, both areas fall back to a fixed 1024 by 768
 * rectangle.
 */
#include "platform/ui/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tunesorter::ui {

namespace {

// Right and Bottom are one past the last pixel (left plus width), which matches RectF's half-open
// Contains; a 1920 by 1080 screen at the origin gives {0, 0, 1920, 1080}.
RectF RectOf(const QRect& ARect) {
  return {static_cast<float>(ARect.left()), static_cast<float>(ARect.top()),
          static_cast<float>(ARect.left() + ARect.width()),
          static_cast<float>(ARect.top() + ARect.height())};
}

}  // namespace

RectF DesktopRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? RectOf(screen->availableGeometry()) : RectF{0, 0, 1024, 768};
}

RectF ScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? RectOf(screen->geometry()) : RectF{0, 0, 1024, 768};
}

PointF CursorPos() {
  const QPoint p = QCursor::pos();
  return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

void SetCursorPos(PointF APoint) {
  // Nearest rounds halves to even, so 10.5 lands on 10 and 11.5 on 12.
  QCursor::setPos(Nearest(APoint.X), Nearest(APoint.Y));
}

int CursorHeight() {
  // X11 cursors are 24 pixels at 96 dpi unless the desktop says otherwise.
  const QByteArray size = qgetenv("XCURSOR_SIZE");
  bool ok = false;
  const int value = size.toInt(&ok);
  // An unset, non-numeric, zero or negative XCURSOR_SIZE falls back to 24.
  return ok && value > 0 ? value : 24;
}

}  // namespace tunesorter::ui
