#pragma once
// The inside of the mouse handling: what the mouse does on each block, as one table row per
// block, and the actions the rows name. The files of the mouse handling share it: the
// shared handlers and the table (MouseHandlers.cpp), presses and clicks (MousePresses.cpp),
// drags (MouseDrags.cpp) and drops (MouseDrops.cpp).
//
// Threading: everything here runs on the main thread.

#include <utility>

#include "interaction/ButtonClickThread.h"
#include "interaction/MouseHandlers.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace tunesorter::mouse {

// One mouse event on a block: the block's control (a label already replaced by its parent),
// the block and the point in the control's coordinates.
struct MouseAt {
  ui::Control& Control;
  int Block;
  float X;
  float Y;
};
using BlockProc = void (*)(const MouseAt& AAt);

// What the mouse does on one block; an empty entry does nothing.
struct BlockMouse {
  int Block;
  BlockProc Press;       // a left press; for a button it names the hold and the click
  BlockProc Drag;        // a move while the left button is down (the hold of a button)
  BlockProc Release;     // a left release
  BlockProc RightClick;  // a right press
};
// The row of ABlock, or none when the mouse does nothing on it.
const BlockMouse* FindBlockMouse(int ABlock);

// The label rule: a label stands for its parent; (AX, AY) go into the parent's coordinates.
ui::Control& Effective(ui::Control& ASender, float& AX, float& AY);
ui::Control& Effective(ui::Control& ASender);
// Brings the lighted and the marked blocks and the play button of the active window to the
// front, above a block that came forward.
void BringIndicatorsToFront();
// The play-list window, or none.
ui::Form* PlayListWindow();

// Runs an action of the action table when it is connected.
template <class Proc, class... Args>
void Run(const Proc& AProc, Args&&... AArgs) {
  if (AProc) AProc(std::forward<Args>(AArgs)...);
}

// --- presses and clicks (MousePresses.cpp) -------------------------------------------------

using TProc = TMouseActions::TProc;

// A button press, handed to the button-click worker: a quick release runs AClick on the main
// thread, a press held for 200 ms runs AHold (either may be none).
template <TProc TMouseActions::*AHold, TProc TMouseActions::*AClick>
void Button(const MouseAt&) {
  TMouseActions& actions = MouseActions();
  TProc click;
  if constexpr (AClick != nullptr) click = actions.*AClick;
  TButtonClickThread::SetParams(actions.*AHold, std::move(click));
}
// A press that runs one action of the table at once.
template <TProc TMouseActions::*AAction>
void Act(const MouseAt&) {
  Run(MouseActions().*AAction);
}

void PressTargetArea(const MouseAt& AAt);      // a button whose click gets the area
void PressCompositionRow(const MouseAt& AAt);  // a button whose click gets the composition
void ToggleApplicationVisible(const MouseAt& AAt);
void ToggleCopyMode(const MouseAt& AAt);
void ToggleMoveMode(const MouseAt& AAt);
void ChooseSetOfPaths(const MouseAt& AAt);
// The release of a button: the worker decides, the window drag of a hold ends.
void ReleaseButton(const MouseAt& AAt);
// The release of a winding button: the worker decides, the winding stops.
void ReleaseWindingButton(const MouseAt& AAt);

// The context menus of the right clicks, opened at the pointer.
void OpenSettingsMenu(const MouseAt& AAt);
void OpenRolldownMenu(const MouseAt& AAt);
void OpenInfoPanelMenu(const MouseAt& AAt);
void OpenRemoteControlMenu(const MouseAt& AAt);

// --- drags (MouseDrags.cpp) ----------------------------------------------------------------

// The time-line caret: grabbed (holding the shown tracker), dragged, and dropped, which sets
// the position. A release on the line makes the caret jump there.
void GrabTimeLineCaret(const MouseAt& AAt);
void DragTimeLineCaret(const MouseAt& AAt);
void DropTimeLineCaret(const MouseAt& AAt);
void GrabTimeLine(const MouseAt& AAt);
void ReleaseTimeLine(const MouseAt& AAt);
// The volume caret and bar, the same way; the volume follows the dragged caret.
void GrabVolume(const MouseAt& AAt);
void DragVolumeCaret(const MouseAt& AAt);
void DropVolumeCaret(const MouseAt& AAt);
void ReleaseVolumeBar(const MouseAt& AAt);
// The window follows the pointer while a hold has been detected.
void DragHeldWindow(const MouseAt& AAt);
// The corner pieces of the play-list window resize it.
void StartResize(const MouseAt& AAt);
void ResizeByCornerPiece(const MouseAt& AAt);
void EndResize(const MouseAt& AAt);
// Keeps the play-list window's place and size in PlayListGeometry.
void StorePlayListGeometry();

}  // namespace tunesorter::mouse
