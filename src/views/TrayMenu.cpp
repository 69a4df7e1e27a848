/*
 * Builds and owns the one tray popup menu from the rows of TrayMenuItems and keeps its Play and
 * Pause items in step with the play control, through the icon-menu handler registered in
 * BuildTrayMenu and removed in FreeTrayMenu.
 */
#include "views/TrayMenu.h"

#include "collection/UndoSort.h"
#include "framework/Logger.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "views/MenuLook.h"

namespace tunesorter {

namespace {

std::unique_ptr<TPopupMenu> gTrayMenu;

}  // namespace

TPopupMenuItems TrayMenuItems() {
  TPopupMenuItems control = {
      {"Play", "Play", 0, true, PlayClickDetected, {}},
      {"Pause", "Pause", 0, true, PlayClickDetected, {}},
      {"SplitterPlay", "-", 0, true, {}, {}},
      {"Next", "Next", 0, true, NextTrackClickDetected, {}},
      {"Previous", "Previous", 0, true, PrevTrackClickDetected, {}},
  };
  // "Control" holds the playback items as a sub-menu.
  return {
      {"Control", "Control", 0, true, {}, std::move(control)},
      {"Undo", "Undo", 0, true, UndoLastSortDetected, {}},
      {"SplitterClose", "-", 0, true, {}, {}},
      {"Close", "Close", 0, true, CloseFromTrayMenu, {}},
  };
}

TPopupMenu* TrayMenu() {
  return gTrayMenu.get();
}

void BuildTrayMenu() {
  if (gTrayMenu) return;
  gTrayMenu = std::make_unique<TPopupMenu>(TrayMenuItems(), kTrayMenuMarker, kTrayMenuHideDelay,
                                           MenuLookOfScheme);
  // Applies the current play state at once; the handler registered next carries later changes.
  ShowIconMenuItems(TControlFunctions::IconMenuItems());
  TControlFunctions::SetIconMenuHandler(ShowIconMenuItems);
}

void FreeTrayMenu() {
  // The handler is removed before the menu is freed, so a play-state change cannot reach it.
  TControlFunctions::SetIconMenuHandler(nullptr);
  gTrayMenu.reset();
}

void OpenTrayMenu(int AX, int AY) {
  if (gTrayMenu) gTrayMenu->Open(AX, AY);
}

void ShowIconMenuItems(const TControlFunctions::TIconMenuItems& AItems) {
  if (!gTrayMenu) return;
  gTrayMenu->ItemVisible("Play", AItems.bPlayVisible);
  gTrayMenu->ItemVisible("Pause", AItems.bPauseVisible);
}

void CloseFromTrayMenu() {
  ui::Form* active = TControlsCollection::ActiveFormOrNone();
  // With no active window the click does nothing.
  if (active == nullptr) return;
  ui::Control* close = TControlsCollection::CloseButton(active);
  // A close control without a click handler of its own closes through the main window's.
  if (close == nullptr || !close->OnClick) {
    // If several forms carry the main window's name, the last one found supplies the control.
    for (ui::Form* form : ui::Forms())
      if (form->Name() == TControlsCollection::kMainWindowName)
        close = TControlsCollection::BlockControl(block::kClose, form);
  }
  // Nothing runs if no close control with a handler was found.
  if (close != nullptr && close->OnClick) close->OnClick(*close);
}

}  // namespace tunesorter
