#pragma once
// TBaseForm: the base of the player's two windows.
//
// It keeps the play state that the play button shows (fRenderedState), repaints the whole
// window on request, and offers nine virtual mouse handlers that the window's block controls
// are connected to. Each handler passes its event unchanged to the shared mouse handling of
// the player (set once in SharedMouseHandlers); drag enter and drag leave use the shared
// enter and leave handling. A handler without a shared counterpart does nothing.
//
// Main thread only.

#include <functional>

#include "app/AppState.h"
#include "views/FormExt.h"

namespace tunesorter {

class TBaseForm : public TFormExt {
 public:
  // The shared handlers of both windows.
  struct TMouseHandlers {
    ui::MouseProc MouseDown;
    ui::MouseMoveProc MouseMove;
    ui::MouseProc MouseUp;
    ui::NotifyProc MouseEnter;
    ui::NotifyProc MouseLeave;
    ui::DragOverProc DragOver;
    ui::DragDropProc DragDrop;
  };
  static TMouseHandlers& SharedMouseHandlers();

  TBaseForm();
  ~TBaseForm() override;

  // Repaints the whole client area.
  void RepaintForm();

  virtual void MouseDownHandler(ui::Control& ASender, ui::MouseButton AButton,
                                ui::ShiftState AShift, float AX, float AY);
  virtual void MouseMoveHandler(ui::Control& ASender, ui::ShiftState AShift, float AX, float AY);
  virtual void MouseUpHandler(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState AShift,
                              float AX, float AY);
  virtual void MouseEnterHandler(ui::Control& ASender);
  virtual void MouseLeaveHandler(ui::Control& ASender);
  virtual void MouseDragOverHandler(ui::Control& ASender, const ui::DragData& AData,
                                    ui::PointF APoint, ui::DragOperation& AOperation);
  virtual void MouseDragDropHandler(ui::Control& ASender, const ui::DragData& AData,
                                    ui::PointF APoint);
  virtual void MouseDragEnterHandler(ui::Control& ASender, const ui::DragData& AData,
                                     ui::PointF APoint);
  virtual void MouseDragLeaveHandler(ui::Control& ASender);

  // The play state the play button shows now (kept by the play-state rendering).
  TPlayState fRenderedState = psPause;
};

}  // namespace tunesorter
