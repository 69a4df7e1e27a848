#pragma once
// The Qt window of a form: paints the control tree and forwards the window's mouse, wheel,
// drag and close events to the form. Frameless and translucent for BorderStyle::None.
// Main thread only.

#include <QWidget>

#include "platform/ui/EventRouter.h"
#include "platform/ui/Form.h"

namespace tunesorter::ui {

class FormWidget final : public QWidget, public FormHost {
  Q_OBJECT

 public:
  explicit FormWidget(Form& AForm);
  ~FormWidget() override;

  EventRouter& Router() { return fRouter; }

  // FormHost
  void Invalidate(const RectF& AArea) override;
  void ShowWindow() override;
  void HideWindow() override;
  void MinimizeWindow() override;
  void RestoreWindow() override;
  bool IsWindowMinimized() const override;
  void CloseWindow() override;
  void MoveWindow(int ALeft, int ATop) override;
  void ResizeWindow(int AWidth, int AHeight) override;
  void SetMinimumWindowSize(int AWidth, int AHeight) override;
  void UpdateStyle() override;
  void Activate() override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void moveEvent(QMoveEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  bool event(QEvent* AEvent) override;

 private:
  void ApplyFlags();
  // Shown and not minimised: repaints reach the screen.
  bool Showing() const { return isVisible() && !isMinimized(); }
  // Repaints the whole window when repaints were dropped while it did not show.
  void RepaintIfStale();

  Form& fForm;
  EventRouter fRouter;
  bool fClosingForGood = false;
  bool fInCloseEvent = false;
  bool fAcceptClose = false;
  // Repaints were dropped while the window did not show.
  bool fStale = false;
};

}  // namespace tunesorter::ui
