/*
 * Routes the mouse and drag events of a window's controls to one set of handlers shared by every
 * TBaseForm. Each virtual handler looks up its slot in SharedMouseHandlers and calls it only when
 * the slot is set, so an empty slot makes the event do nothing. Drag enter and drag leave are
 * turned into the enter and leave handlers.
 */
#include "views/BaseForm.h"

namespace tunesorter {

// A function-local static, created on the first call and the same object for every window, so
// handlers set once apply to all windows.
TBaseForm::TMouseHandlers& TBaseForm::SharedMouseHandlers() {
  static TMouseHandlers handlers;
  return handlers;
}

TBaseForm::TBaseForm() = default;
TBaseForm::~TBaseForm() = default;

void TBaseForm::RepaintForm() {
  Repaint();
}

void TBaseForm::MouseDownHandler(ui::Control& ASender, ui::MouseButton AButton,
                                 ui::ShiftState AShift, float AX, float AY) {
  if (auto& h = SharedMouseHandlers().MouseDown) h(ASender, AButton, AShift, AX, AY);
}

void TBaseForm::MouseMoveHandler(ui::Control& ASender, ui::ShiftState AShift, float AX, float AY) {
  if (auto& h = SharedMouseHandlers().MouseMove) h(ASender, AShift, AX, AY);
}

void TBaseForm::MouseUpHandler(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState AShift,
                               float AX, float AY) {
  if (auto& h = SharedMouseHandlers().MouseUp) h(ASender, AButton, AShift, AX, AY);
}

void TBaseForm::MouseEnterHandler(ui::Control& ASender) {
  if (auto& h = SharedMouseHandlers().MouseEnter) h(ASender);
}

void TBaseForm::MouseLeaveHandler(ui::Control& ASender) {
  if (auto& h = SharedMouseHandlers().MouseLeave) h(ASender);
}

void TBaseForm::MouseDragOverHandler(ui::Control& ASender, const ui::DragData& AData,
                                     ui::PointF APoint, ui::DragOperation& AOperation) {
  if (auto& h = SharedMouseHandlers().DragOver) h(ASender, AData, APoint, AOperation);
}

void TBaseForm::MouseDragDropHandler(ui::Control& ASender, const ui::DragData& AData,
                                     ui::PointF APoint) {
  if (auto& h = SharedMouseHandlers().DragDrop) h(ASender, AData, APoint);
}

// Calls the virtual MouseEnterHandler, so a subclass that overrides enter handling gets drag enter
// too; the drag data and point are ignored.
void TBaseForm::MouseDragEnterHandler(ui::Control& ASender, const ui::DragData&, ui::PointF) {
  MouseEnterHandler(ASender);
}

// Likewise goes through the virtual MouseLeaveHandler, so an override of leave handling also
// covers drag leave.
void TBaseForm::MouseDragLeaveHandler(ui::Control& ASender) {
  MouseLeaveHandler(ASender);
}

}  // namespace tunesorter
