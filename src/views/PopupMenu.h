#pragma once
// TPopupMenu: the program's own popup menu, a cascade of borderless windows each run by a
// worker thread (views/PopupMenuThread.h). It opens at a screen point, hides itself once the
// cursor has stayed away from it for the hide delay, opens a sub-menu when an item with
// sub-items is clicked, and closes the whole cascade when an item's action is chosen.
//
// Threading: create, open, change and destroy on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "views/MenuLook.h"
#include "views/PopupMenuItem.h"
#include "views/PopupMenuThread.h"

namespace tunesorter {

class TPopupMenu {
 public:
  // Waits for the top level's thread to start and park, checking every 100 ms for at most
  // 10000 ms. ASubMenuItemMarker follows the caption of an item with sub-items;
  // AHideMenuDelay is how long (ms) the cursor may stay away before a level hides. ALook gives
  // the colours and the font at each opening (empty: the plain look).
  TPopupMenu(TPopupMenuItems AMenuItems, std::string ASubMenuItemMarker, uint16_t AHideMenuDelay,
             std::function<TMenuLook()> ALook = {});
  // Ends every level's thread and frees the windows.
  ~TPopupMenu();
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  // Opens the top level at the screen point (AX, AY) (placed by the taskbar's edge).
  void Open(int AX, int AY);
  // Shows or hides the item named AItemName (this level's item first, else the first match in
  // the sub-menus); nothing when there is none. Items keep their visibility between openings.
  void ItemVisible(const std::string& AItemName, bool AState);

  TPopupMenuThread& TopLevel() const { return *fPopupMenuThread; }

 private:
  std::unique_ptr<TPopupMenuThread> fPopupMenuThread;
};

}  // namespace tunesorter
