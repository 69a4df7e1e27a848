// Presses and clicks of the mouse handling: the actions of the buttons, the mode toggles,
// the context menus of the right clicks and the tray icon.
#include <utility>

#include "app/AppState.h"
#include "interaction/Blocks.h"
#include "interaction/ButtonClickThread.h"
#include "interaction/Highlight.h"
#include "interaction/MouseBlocks.h"
#include "interaction/MouseHandlers.h"
#include "platform/ui/Screen.h"

namespace tunesorter {

namespace {

// Both are empty until set. OpenPopup does nothing while the hook is empty, and a row press
// reports no click without gRowComposition.
TPopupHook gPopupHook;
TRowCompositionProc gRowComposition;

void OpenPopup(TPopupRequest ARequest) {
  if (gPopupHook) gPopupHook(ARequest);
}

ui::PointF ScreenPoint(const mouse::MouseAt& AAt) {
  return AAt.Control.LocalToScreen({AAt.X, AAt.Y});
}

// The copy mode AMode when it is off or another, off when it is AMode already.
void ToggleCopyModeTo(uint8_t AMode) {
  // Example: in copy mode a copy click turns the mode off, while in move mode a copy click
  // switches to copy.
  THighlight::HighlightCopyMode(AppState.btCopyMode == AMode ? kCopyModeOff : AMode);
}

}  // namespace

TMouseActions& MouseActions() {
  // Built once, on the first call. Only HoldDetected starts connected, and every other action
  // stays empty until its owner sets it.
  static TMouseActions actions = [] {
    TMouseActions initial;
    initial.HoldDetected = [] { AppState.bHoldDetected = true; };
    return initial;
  }();
  return actions;
}

void SetPopupHook(TPopupHook AHook) {
  gPopupHook = std::move(AHook);
}

void SetRowCompositionProc(TRowCompositionProc AProc) {
  gRowComposition = std::move(AProc);
}

void IconMouseDown(ui::MouseButton AButton) {
  if (AButton == ui::MouseButton::Left) {
    // Asks for the opposite of the current visibility.
    mouse::Run(MouseActions().ApplicationVisible, !AppState.bAppVisible);
  } else if (AButton == ui::MouseButton::Right) {
    OpenPopup({"TrayMenu", 0, ui::CursorPos(), ""});
  }
}

namespace mouse {

void PressTargetArea(const MouseAt& AAt) {
  TMouseActions& actions = MouseActions();
  // The button-click worker receives the hold and click actions together with the pressed control.
  // ReleaseButton and ReleaseWindingButton end the press with ButtonUp.
  TButtonClickThread::SetParams(actions.HoldDetected, actions.TargetClickDetected, &AAt.Control);
}

void PressCompositionRow(const MouseAt& AAt) {
  TMouseActions& actions = MouseActions();
  TButtonClickThread::SetParams(
      actions.HoldDetected,
      [click = actions.CompositionClickDetected](ui::Control* ARow) {
        if (ARow && click && gRowComposition) click(gRowComposition(*ARow));
      },
      &AAt.Control);
}

void ToggleApplicationVisible(const MouseAt&) {
  Run(MouseActions().ApplicationVisible, !AppState.bAppVisible);
}

void ToggleCopyMode(const MouseAt&) {
  ToggleCopyModeTo(kCopyModeCopy);
}

void ToggleMoveMode(const MouseAt&) {
  ToggleCopyModeTo(kCopyModeMove);
}

void ChooseSetOfPaths(const MouseAt& AAt) {
  // With the tags 22 to 25 in order, kSetOfPaths3 gives 3 − 1 + 1 = 3.
  Run(MouseActions().SetOfPathsClickDetected,
      static_cast<uint8_t>(AAt.Block - block::kSetOfPaths1 + 1));
}

void ReleaseButton(const MouseAt&) {
  TButtonClickThread::ButtonUp();
  // Clears the flag that the default HoldDetected sets.
  AppState.bHoldDetected = false;
}

void ReleaseWindingButton(const MouseAt&) {
  TButtonClickThread::ButtonUp();
  // Direction 0 stops winding once either winding button is released.
  Run(MouseActions().MountTrackersRewindDirection, uint8_t{0});
}

void OpenSettingsMenu(const MouseAt& AAt) {
  // The tag is 0 for the play button and 1 to 4 for the target areas, which are blocks 2 to 5.
  OpenPopup({"pmSettings", AAt.Block - block::kPlay, ScreenPoint(AAt), ""});
}

void OpenRolldownMenu(const MouseAt& AAt) {
  // The enabled item is the one that flips the current start-up setting.
  OpenPopup(
      {"pmEnableRolldownOnStart", 0, ScreenPoint(AAt),
       AppState.bEnableRolldownOnStart ? "pmiDisableRolldownOnStart" : "pmiEnableRolldownOnStart"});
}

void OpenInfoPanelMenu(const MouseAt& AAt) {
  OpenPopup({"pmInfoPanel", 0, ScreenPoint(AAt), ""});
}

void OpenRemoteControlMenu(const MouseAt& AAt) {
  OpenPopup({"pmActivateRC", 0, ScreenPoint(AAt),
             AppState.bEnableRCOnStart ? "pmiDeactivateRC" : "pmiActivateRC"});
}

}  // namespace mouse

}  // namespace tunesorter
