#include "platform/ui/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tunesorter::ui {

RectF DesktopRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1024, 768};
  const QRect r = screen->availableGeometry();
  return {static_cast<float>(r.left()), static_cast<float>(r.top()),
          static_cast<float>(r.left() + r.width()), static_cast<float>(r.top() + r.height())};
}

RectF ScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {0, 0, 1024, 768};
  const QRect r = screen->geometry();
  return {static_cast<float>(r.left()), static_cast<float>(r.top()),
          static_cast<float>(r.left() + r.width()), static_cast<float>(r.top() + r.height())};
}

PointF CursorPos() {
  const QPoint p = QCursor::pos();
  return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

void SetCursorPos(PointF APoint) {
  QCursor::setPos(Nearest(APoint.X), Nearest(APoint.Y));
}

int CursorHeight() {
  // X11 cursors are 24 pixels at 96 dpi unless the desktop says otherwise.
  const QByteArray size = qgetenv("XCURSOR_SIZE");
  bool ok = false;
  const int value = size.toInt(&ok);
  return ok && value > 0 ? value : 24;
}

}  // namespace tunesorter::ui
