/*
 * Routes the shared mouse events of the block controls through a table that gives each block tag
 * its press, drag, release and right-click procedures. Each handler first swaps a label sender for
 * its parent with Effective, which also moves the coordinates into the parent's frame. It then
 * looks up the row by the control's tag and calls the chosen column if that entry is set.
 * MouseDown sets mouse capture, the click glow and AppState.PressPos before the press procedure
 * runs. MouseUp removes the capture and glow, runs the release procedure, restores the focus
 * shadow and stores the play-list geometry. The enter and leave handlers change the z-order and
 * then put the lighted, marked and play indicators back on top.
 */
#include "interaction/MouseHandlers.h"

#include <initializer_list>

#include "app/AppState.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "interaction/MouseBlocks.h"
#include "views/BaseForm.h"
#include "views/HintWindow.h"

namespace tunesorter {

namespace mouse {

namespace {

using A = TMouseActions;

// The name of the control searched for at any depth beneath a play-list row by ShowFocusFrame.
constexpr const char* kFocusFrame = "rcFocusFrame";

// What the mouse does on each block. A button (Button, PressTargetArea, PressCompositionRow)
// names its hold and its click; a block without a row does nothing (the close button acts on
// its own click, the labels 34, 35 and 37 only show).
// clang-format off
constexpr BlockMouse kBlocks[] = {
  // block                               press                                             drag                 release               right click
  {block::kPlay,                         Button<&A::HoldDetected, &A::PlayClickDetected>,  DragHeldWindow,      ReleaseButton,        OpenSettingsMenu},
  {block::kTopLeftArea,                  PressTargetArea,                                  DragHeldWindow,      ReleaseButton,        OpenSettingsMenu},
  {block::kTopRightArea,                 PressTargetArea,                                  DragHeldWindow,      ReleaseButton,        OpenSettingsMenu},
  {block::kBottomLeftArea,               PressTargetArea,                                  DragHeldWindow,      ReleaseButton,        OpenSettingsMenu},
  {block::kBottomRightArea,              PressTargetArea,                                  DragHeldWindow,      ReleaseButton,        OpenSettingsMenu},
  {block::kNextTrack,                    Button<&A::HoldDetected, &A::NextTrackClickDetected>, DragHeldWindow,  ReleaseButton,        nullptr},
  {block::kNextNSeconds,                 Button<&A::RewindForwardDetected, &A::NextNSecondsClickDetected>, nullptr, ReleaseWindingButton, nullptr},
  {block::kPrevTrack,                    Button<&A::HoldDetected, &A::PrevTrackClickDetected>, DragHeldWindow,  ReleaseButton,        nullptr},
  {block::kPrevNSeconds,                 Button<&A::RewindBackwardDetected, &A::PrevNSecondsClickDetected>, nullptr, ReleaseWindingButton, nullptr},
  {block::kTimeLineCaret,                GrabTimeLineCaret,                                DragTimeLineCaret,   DropTimeLineCaret,    nullptr},
  {block::kTimeLine,                     GrabTimeLine,                                     nullptr,             ReleaseTimeLine,      nullptr},
  {block::kVolumeCaret,                  GrabVolume,                                       DragVolumeCaret,     DropVolumeCaret,      nullptr},
  {block::kVolumeBar,                    GrabVolume,                                       nullptr,             ReleaseVolumeBar,     nullptr},
  {block::kRolldown,                     ToggleApplicationVisible,                         nullptr,             nullptr,              OpenRolldownMenu},
  {block::kBackToLastMainPath,           Act<&A::BackToLastMainPathClickDetected>,         nullptr,             nullptr,              nullptr},
  {block::kChangeView,                   Act<&A::ChangeView>,                              nullptr,             nullptr,              nullptr},
  {block::kCopyMode,                     ToggleCopyMode,                                   nullptr,             nullptr,              nullptr},
  {block::kMoveMode,                     ToggleMoveMode,                                   nullptr,             nullptr,              nullptr},
  {block::kMarkMode,                     Act<&A::MarkModeClickDetected>,                   nullptr,             nullptr,              nullptr},
  {block::kDuplicateMode,                Act<&A::DuplicateModeClickDetected>,              nullptr,             nullptr,              nullptr},
  {block::kSetOfPaths1,                  ChooseSetOfPaths,                                 nullptr,             nullptr,              nullptr},
  {block::kSetOfPaths2,                  ChooseSetOfPaths,                                 nullptr,             nullptr,              nullptr},
  {block::kSetOfPaths3,                  ChooseSetOfPaths,                                 nullptr,             nullptr,              nullptr},
  {block::kSetOfPaths4,                  ChooseSetOfPaths,                                 nullptr,             nullptr,              nullptr},
  {block::kCompositionRow,               PressCompositionRow,                              DragHeldWindow,      ReleaseButton,        nullptr},
  {block::kCompositionsListBackground,   Button<&A::HoldDetected, nullptr>,                DragHeldWindow,      ReleaseButton,        nullptr},
  {block::kTopLeftAngle,                 StartResize,                                      ResizeByCornerPiece, EndResize,            nullptr},
  {block::kTopRightAngle,                StartResize,                                      ResizeByCornerPiece, EndResize,            nullptr},
  {block::kBottomLeftAngle,              StartResize,                                      ResizeByCornerPiece, EndResize,            nullptr},
  {block::kBottomRightAngle,             StartResize,                                      ResizeByCornerPiece, EndResize,            nullptr},
  {block::kInfoPanel,                    Button<&A::HoldDetected, nullptr>,                DragHeldWindow,      ReleaseButton,        OpenInfoPanelMenu},
  {block::kSound,                        Act<&A::SoundClickDetected>,                      nullptr,             ReleaseButton,        nullptr},
  {block::kRemoteControlIndicator,       nullptr,                                          nullptr,             nullptr,              OpenRemoteControlMenu},
};
// clang-format on

void RunFor(int ABlock, BlockProc BlockMouse::*AColumn, const MouseAt& AAt) {
  // A tag without a row, or a row whose entry is nullptr, runs nothing. For example, a move over
  // block::kTimeLine does nothing because its drag column is empty.
  const BlockMouse* row = FindBlockMouse(ABlock);
  if (row && row->*AColumn) (row->*AColumn)(AAt);
}

// Shows or hides the focus frame of a play-list row.
void ShowFocusFrame(ui::Control& ARow, bool AVisible) {
  // A row with no such control beneath it is left unchanged. The repaint makes the new visibility
  // show at once.
  if (ui::Control* frame = TControlsCollection::FindControlDeep(&ARow, kFocusFrame)) {
    frame->SetVisible(AVisible);
    frame->Repaint();
  }
}

}  // namespace

// A linear search that returns the first row whose Block matches. A tag that is in no row gives
// nullptr, and RunFor treats that as nothing to do.
const BlockMouse* FindBlockMouse(int ABlock) {
  for (const BlockMouse& row : kBlocks)
    if (row.Block == ABlock) return &row;
  return nullptr;
}

// Only a label that has a parent is replaced. AX and AY are rewritten in place through
// LocalToParent, so the block procedures always work in the parent's coordinates. Any other sender
// comes back unchanged, and its coordinates are left alone.
ui::Control& Effective(ui::Control& ASender, float& AX, float& AY) {
  if (ASender.Kind() != ui::ControlKind::Label || ASender.Parent() == nullptr) return ASender;
  const ui::PointF p = ASender.LocalToParent({AX, AY});
  AX = p.X;
  AY = p.Y;
  return *ASender.Parent();
}

// For events that carry no coordinates. The zeros passed in are converted and then thrown away.
ui::Control& Effective(ui::Control& ASender) {
  float x = 0, y = 0;
  return Effective(ASender, x, y);
}

// The play button is raised last, so it ends up above the lighted and marked controls.
void BringIndicatorsToFront() {
  using TCC = TControlsCollection;
  ui::Form* window = TCC::ActiveForm();
  TCC::BringLightedToFront(window);
  TCC::BringMarkedToFront(window);
  if (ui::Control* play = TCC::PlayButton(window)) play->BringToFront();
}

// Returns nullptr when no form has the play-list window's name. MouseEnter uses this to decide
// whether corner pieces go behind.
ui::Form* PlayListWindow() {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == TControlsCollection::kPlayListWindowName) return form;
  return nullptr;
}

}  // namespace mouse

// A right click runs only the RightClick column and returns before any capture or glow. Middle and
// other buttons are ignored.
void MouseDown(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState, float AX, float AY) {
  ui::Control& control = mouse::Effective(ASender, AX, AY);
  const mouse::MouseAt at{control, control.Tag(), AX, AY};
  if (AButton == ui::MouseButton::Right)
    return mouse::RunFor(at.Block, &mouse::BlockMouse::RightClick, at);
  if (AButton != ui::MouseButton::Left) return;
  // Both the parent and a label sender capture the mouse, so moves and the release keep arriving
  // even when the pointer leaves the control. MouseUp clears only the parent's capture.
  control.SetAutoCapture(true);
  ASender.SetAutoCapture(true);
  TControlsCollection::SetFocusShadow(&control, false);
  TControlsCollection::SetClickGlow(&control, true);
  // Stored before the press procedure runs, in the parent's coordinates when the sender is a
  // label.
  AppState.PressPos = {AX, AY};
  mouse::RunFor(at.Block, &mouse::BlockMouse::Press, at);
}

// The Drag column runs on every move, whether or not a button is held. The drag procedures
// themselves decide whether a drag is under way.
void MouseMove(ui::Control& ASender, ui::ShiftState, float AX, float AY) {
  ui::Control& control = mouse::Effective(ASender, AX, AY);
  mouse::RunFor(control.Tag(), &mouse::BlockMouse::Drag, {control, control.Tag(), AX, AY});
}

void MouseUp(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState, float AX, float AY) {
  ui::Control& control = mouse::Effective(ASender, AX, AY);
  control.SetAutoCapture(false);  // a label sender keeps its own
  TControlsCollection::SetClickGlow(&control, false);
  // The reference is read again after the release procedure. The focus shadow is touched only if
  // the reference still yields the control.
  ui::ControlRef ref(&control);
  if (AButton == ui::MouseButton::Left)
    mouse::RunFor(control.Tag(), &mouse::BlockMouse::Release, {control, control.Tag(), AX, AY});
  ui::Control* still = ref.Get();
  // The shadow comes back only if the pointer is still over the control, and never while the
  // lighter effect is on.
  if (still && !TControlsCollection::IsEffectEnabled(still, TControlsCollection::geLighter))
    TControlsCollection::SetFocusShadow(still, TControlsCollection::IsCursorOverControl(still));
  // Runs after every mouse-up, whatever the button.
  mouse::StorePlayListGeometry();
}

void MouseEnter(ui::Control& ASender) {
  using TCC = TControlsCollection;
  ui::Control& control = mouse::Effective(ASender);
  // A composition row only shows its focus frame. It returns early, so no z-order change, shadow
  // or hint happens for rows.
  if (control.Tag() == block::kCompositionRow) return mouse::ShowFocusFrame(control, true);
  control.BringToFront();
  mouse::BringIndicatorsToFront();
  // While the play-list window exists, a corner piece that was just raised is sent to the back
  // again.
  if (mouse::PlayListWindow() && block::IsCornerPiece(control.Tag())) control.SendToBack();
  if (!TCC::IsEffectEnabled(&control, TCC::geLighter)) TCC::SetFocusShadow(&control, true);
  ShowHint(&control, true);
}

void MouseLeave(ui::Control& ASender) {
  using TCC = TControlsCollection;
  ui::Control& control = mouse::Effective(ASender);
  const int tag = control.Tag();
  // Carets are raised on leave so they stay above their bars. Rows hide their frame, and every
  // other block goes to the back.
  if (tag == block::kTimeLineCaret || tag == block::kVolumeCaret) {
    control.BringToFront();
  } else if (tag == block::kCompositionRow) {
    mouse::ShowFocusFrame(control, false);
  } else {
    control.SendToBack();
  }
  mouse::BringIndicatorsToFront();
  // This mirrors MouseEnter: the shadow is cleared only when the lighter effect is off.
  if (!TCC::IsEffectEnabled(&control, TCC::geLighter)) TCC::SetFocusShadow(&control, false);
}

}  // namespace tunesorter
