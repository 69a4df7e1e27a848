// Drops of the mouse handling: what a block accepts while something is dragged over it, and
// what a drop on it opens or binds.
#include "app/Settings.h"
#include "interaction/MouseBlocks.h"
#include "interaction/MouseHandlers.h"
#include "interaction/TargetPaths.h"

namespace tunesorter {

void MouseDragOver(ui::Control& ASender, const ui::DragData& AData, ui::PointF,
                   ui::DragOperation& AOperation) {
  ui::Control& control = mouse::Effective(ASender);
  control.BringToFront();
  mouse::BringIndicatorsToFront();
  if (AData.Files.empty()) return;
  if (mouse::AcceptsDrag(control.Tag(), AData.Files.front())) AOperation = ui::DragOperation::Link;
}

void MouseDragDrop(ui::Control& ASender, const ui::DragData& AData, ui::PointF) {
  ui::Control& control = mouse::Effective(ASender);
  mouse::BringIndicatorsToFront();
  if (AData.Files.empty()) return;
  const mouse::TDropDecision decision = mouse::DecideDrop(control.Tag(), AData.Files.front());
  if (decision.Action == mouse::TDropAction::daOpen) {
    mouse::Run(MouseActions().PlayControlDropDetected, decision.Path);
  } else if (decision.Action == mouse::TDropAction::daBind) {
    SetTargetPath(&control, decision.Path);
    SaveConfig();
  }
}

}  // namespace tunesorter
