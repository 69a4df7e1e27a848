/*
 * Turns a Form into a Qt top-level window. ApplyFlags maps the form's border, translucency,
 * stay-on-top, tool and drop settings onto window flags and attributes. The FormHost methods carry
 * the form's requests to the widget, and Qt's events come back as calls on the form or on its
 * EventRouter. Repaints asked for while the window is hidden or minimised are not kept; fStale
 * records them, and the whole window is repainted once it shows. Closing passes between closeEvent
 * and CloseWindow through three flags so that the form alone decides.
 */
#include "platform/ui/FormWidget.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

#include "platform/ui/Painter.h"

namespace tunesorter::ui {

namespace {

PointF ToPoint(const QPointF& P) {
  return {static_cast<float>(P.x()), static_cast<float>(P.y())};
}

// The button fields hold the buttons down during the event, not the one that changed.
ShiftState ToShift(Qt::KeyboardModifiers AMods, Qt::MouseButtons AButtons) {
  ShiftState s;
  s.Shift = AMods.testFlag(Qt::ShiftModifier);
  s.Ctrl = AMods.testFlag(Qt::ControlModifier);
  s.Alt = AMods.testFlag(Qt::AltModifier);
  s.Left = AButtons.testFlag(Qt::LeftButton);
  s.Right = AButtons.testFlag(Qt::RightButton);
  s.Middle = AButtons.testFlag(Qt::MiddleButton);
  return s;
}

// Any other button returns false, and its press and release events are dropped.
bool ToButton(Qt::MouseButton AButton, MouseButton& AOut) {
  switch (AButton) {
    case Qt::LeftButton:
      AOut = MouseButton::Left;
      return true;
    case Qt::RightButton:
      AOut = MouseButton::Right;
      return true;
    case Qt::MiddleButton:
      AOut = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

// The whole pixels an area touches.
QRect ToPixels(const RectF& AArea) {
  // Example: Left 10.2 and Right 20.5 give left 10 and right 21, a width of 11, so a partly
  // covered pixel is still repainted.
  const int left = static_cast<int>(std::floor(AArea.Left));
  const int top = static_cast<int>(std::floor(AArea.Top));
  const int right = static_cast<int>(std::ceil(AArea.Right));
  const int bottom = static_cast<int>(std::ceil(AArea.Bottom));
  return {QPoint(left, top), QSize(right - left, bottom - top)};
}

DragData ToDragData(const QMimeData* AMime) {
  DragData data;
  if (!AMime) return data;
  for (const QUrl& url : AMime->urls())
    if (url.isLocalFile()) data.Files.push_back(url.toLocalFile().toStdString());
  return data;
}

}  // namespace

// No parent makes it a top-level window; mouse tracking delivers moves with no button held, which
// hover needs.
FormWidget::FormWidget(Form& AForm) : QWidget(nullptr), fForm(AForm), fRouter(AForm) {
  setMouseTracking(true);
  ApplyFlags();
  resize(Nearest(fForm.Width()), Nearest(fForm.Height()));
  move(fForm.Left(), fForm.Top());
}

FormWidget::~FormWidget() = default;

void FormWidget::ApplyFlags() {
  Qt::WindowFlags flags = Qt::Window;
  if (fForm.GetBorderStyle() == BorderStyle::None) {
    flags |= Qt::FramelessWindowHint;
  } else if (fForm.GetBorderStyle() == BorderStyle::Sizeable) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::WindowMinMaxButtonsHint;
  } else {
    // A fixed dialog frame with only the close button.
    flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  }
  if (fForm.StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
  if (fForm.ToolWindow()) flags |= Qt::Tool;
  const bool visible = isVisible();
  setWindowFlags(flags);
  // Only the frameless style gets the translucent attributes; framed windows have them turned off.
  const bool translucent = fForm.Transparency() && fForm.GetBorderStyle() == BorderStyle::None;
  setAttribute(Qt::WA_TranslucentBackground, translucent);
  setAttribute(Qt::WA_NoSystemBackground, translucent);
  setAttribute(Qt::WA_ShowWithoutActivating, fForm.ToolWindow());
  setAcceptDrops(fForm.AcceptsDrops());
  setWindowTitle(QString::fromStdString(fForm.Caption()));
  if (fForm.GetBorderStyle() == BorderStyle::Single) {
    // Single fixes the window at the form's current size, while the other styles lift the maximum
    // so an earlier fixed size no longer holds.
    setFixedSize(Nearest(fForm.Width()), Nearest(fForm.Height()));
  } else {
    setMinimumSize(Nearest(fForm.MinimumClientSize().Width),
                   Nearest(fForm.MinimumClientSize().Height));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (visible) show();  // changing the flags hides a window
}

void FormWidget::Invalidate(const RectF& AArea) {
  // While the window does not show, the area is not kept, and fStale asks for one whole repaint
  // later.
  if (!Showing()) {
    fStale = true;
    return;
  }
  update(ToPixels(AArea));
}

void FormWidget::RepaintIfStale() {
  if (!fStale || !Showing()) return;
  fStale = false;
  update();
}

void FormWidget::ShowWindow() {
  // Moved before show so the window first appears at the form's place.
  move(fForm.Left(), fForm.Top());
  show();
  RepaintIfStale();
}
void FormWidget::HideWindow() {
  hide();
  fStale = true;  // the form takes no repaints while hidden
}

void FormWidget::MinimizeWindow() {
  // The other state flags are kept, and RestoreWindow clears only the minimised one.
  setWindowState(windowState() | Qt::WindowMinimized);
}
void FormWidget::RestoreWindow() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
}
bool FormWidget::IsWindowMinimized() const {
  return isMinimized();
}

void FormWidget::CloseWindow() {
  // Called from inside closeEvent once the form agreed to close, so only the answer is set and
  // closeEvent accepts the event. Otherwise fClosingForGood makes the closeEvent raised by close()
  // accept without asking the form again.
  if (fInCloseEvent) {
    fAcceptClose = true;  // the close event being handled goes through
    return;
  }
  fClosingForGood = true;
  close();
  fClosingForGood = false;
}

void FormWidget::MoveWindow(int ALeft, int ATop) {
  move(ALeft, ATop);
}

void FormWidget::ResizeWindow(int AWidth, int AHeight) {
  if (fForm.GetBorderStyle() == BorderStyle::Single)
    setFixedSize(AWidth, AHeight);
  else
    resize(AWidth, AHeight);
  Invalidate(fForm.LocalRect());
}

void FormWidget::SetMinimumWindowSize(int AWidth, int AHeight) {
  if (fForm.GetBorderStyle() != BorderStyle::Single) setMinimumSize(AWidth, AHeight);
}

void FormWidget::UpdateStyle() {
  ApplyFlags();
}

void FormWidget::Activate() {
  raise();
  activateWindow();
}

void FormWidget::paintEvent(QPaintEvent* AEvent) {
  if (isMinimized()) {
    fStale = true;  // painted whole when it is restored
    return;
  }
  // Each rectangle of the region is painted on its own, clipped to it: the pixels are those
  // of a whole paint, and controls outside it are not drawn.
  QPainter painter(this);
  std::vector<RectF> areas;
  for (const QRect& r : AEvent->region()) {
    // Source mode writes transparent pixels over the rectangle, clearing what the last paint left
    // in a translucent window; SourceOver then blends the controls on top.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(r, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const RectF area{static_cast<float>(r.left()), static_cast<float>(r.top()),
                     static_cast<float>(r.left() + r.width()),
                     static_cast<float>(r.top() + r.height())};
    PaintFormArea(painter, fForm, area);
    areas.push_back(area);
  }
  // The painter ends before WindowPainted, so OnPaint runs after the drawing is finished.
  painter.end();
  fForm.WindowPainted(areas);
}

void FormWidget::mousePressEvent(QMouseEvent* AEvent) {
  MouseButton button;
  if (!ToButton(AEvent->button(), button)) return;
  fRouter.MouseDown(ToPoint(AEvent->position()), button,
                    ToShift(AEvent->modifiers(), AEvent->buttons()));
}

void FormWidget::mouseMoveEvent(QMouseEvent* AEvent) {
  fRouter.MouseMove(ToPoint(AEvent->position()), ToShift(AEvent->modifiers(), AEvent->buttons()));
}

void FormWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  MouseButton button;
  if (!ToButton(AEvent->button(), button)) return;
  fRouter.MouseUp(ToPoint(AEvent->position()), button,
                  ToShift(AEvent->modifiers(), AEvent->buttons()));
}

void FormWidget::leaveEvent(QEvent*) {
  fRouter.MouseLeaveWindow();
}

void FormWidget::wheelEvent(QWheelEvent* AEvent) {
  // angleDelta is in eighths of a degree, 120 for one usual notch; only the vertical part is
  // routed.
  if (fRouter.MouseWheel(ToPoint(AEvent->position()), AEvent->angleDelta().y(),
                         ToShift(AEvent->modifiers(), AEvent->buttons())))
    AEvent->accept();
  else
    AEvent->ignore();
}

void FormWidget::dragEnterEvent(QDragEnterEvent* AEvent) {
  // Accept the enter whenever files come, so that moves keep arriving; each move decides.
  if (!AEvent->mimeData() || !AEvent->mimeData()->hasUrls()) return AEvent->ignore();
  const DragOperation op =
      fRouter.DragEnter(ToPoint(AEvent->position()), ToDragData(AEvent->mimeData()));
  // Any operation other than None, Copy and Move maps to a link.
  AEvent->setDropAction(op == DragOperation::None   ? Qt::IgnoreAction
                        : op == DragOperation::Copy ? Qt::CopyAction
                        : op == DragOperation::Move ? Qt::MoveAction
                                                    : Qt::LinkAction);
  AEvent->accept();
}

void FormWidget::dragMoveEvent(QDragMoveEvent* AEvent) {
  const DragOperation op =
      fRouter.DragMove(ToPoint(AEvent->position()), ToDragData(AEvent->mimeData()));
  // An ignored move shows that no drop is taken at this place.
  if (op == DragOperation::None) return AEvent->ignore();
  AEvent->setDropAction(op == DragOperation::Copy   ? Qt::CopyAction
                        : op == DragOperation::Move ? Qt::MoveAction
                                                    : Qt::LinkAction);
  AEvent->accept();
}

void FormWidget::dragLeaveEvent(QDragLeaveEvent*) {
  fRouter.DragLeave();
}

void FormWidget::dropEvent(QDropEvent* AEvent) {
  if (fRouter.Drop(ToPoint(AEvent->position()), ToDragData(AEvent->mimeData())))
    AEvent->acceptProposedAction();
  else
    AEvent->ignore();
}

void FormWidget::closeEvent(QCloseEvent* AEvent) {
  // A close started by CloseWindow is accepted without asking the form.
  if (fClosingForGood) return AEvent->accept();
  // The window manager's close goes through the form, which decides.
  fInCloseEvent = true;
  fAcceptClose = false;
  fForm.WindowCloseRequested();
  fInCloseEvent = false;
  // fAcceptClose is set only through CloseWindow when Form::Close succeeds; a refusal or
  // CloseAction::None leaves the window open.
  if (fAcceptClose)
    AEvent->accept();
  else
    AEvent->ignore();
}

void FormWidget::moveEvent(QMoveEvent*) {
  fForm.WindowMoved(x(), y());
}

void FormWidget::resizeEvent(QResizeEvent*) {
  // The form may answer by resizing the window back up to its minimum.
  fForm.WindowResized(width(), height());
}

void FormWidget::changeEvent(QEvent* AEvent) {
  // A restore from minimised arrives here and repaints the window if paints were dropped
  // meanwhile.
  if (AEvent->type() == QEvent::WindowStateChange) RepaintIfStale();
  QWidget::changeEvent(AEvent);
}

bool FormWidget::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::WindowActivate) fForm.WindowActivated();
  return QWidget::event(AEvent);
}

}  // namespace tunesorter::ui
