#pragma once
// One level of the threaded popup menu: its window and the worker thread that shows it, watches
// whether the cursor stays over it, hides it after the hide delay, opens sub-menus and closes
// the cascade from the bottom up after a choice.
//
// The thread parks (held) while its level is not shown. A command byte says what the next
// release means (0 = show, 1 = hide); it is written before the release. A level hands control
// to a sub-menu by releasing the sub-menu's thread and holding itself, and a sub-menu hands it
// back by setting its parent's command and releasing the parent.
//
// Threading: the window and its rectangles are made, shown, hidden and clicked on the main
// thread; the thread polls the cursor, sleeps and hands each show and hide to the main thread
// synchronously. Create and destroy on the main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/BaseThread.h"
#include "views/MenuLook.h"
#include "views/PopupMenuForm.h"
#include "views/PopupMenuItem.h"

namespace tunesorter {

class TPopupMenuThread;

struct TClickEvent {
  // An item was clicked.
  bool fIsClickFixed = false;
  // The sub-menu thread the click opens, or none.
  TPopupMenuThread* fPopupMenuThread = nullptr;
};

class TPopupMenuThread final : public TBaseThread {
 public:
  static constexpr uint8_t kShow = 0;
  static constexpr uint8_t kHide = 1;
  static constexpr int kPollMs = 100;

  // Main thread: makes the window with one rectangle per item (and a sub-menu thread for each
  // item with sub-items), then starts parked. ALook gives the colours and the font at each
  // showing (empty: the plain look).
  TPopupMenuThread(TPopupMenuItems AMenuItems, std::string ASubMenuItemMarker,
                   uint16_t AHideMenuDelay, std::function<TMenuLook()> ALook = {});
  // Main thread: ends and frees the sub-menu threads, ends this thread, frees the window.
  ~TPopupMenuThread() override;

  bool ThreadStarted() const { return fThreadStarted; }
  // Where the level opens next, in screen pixels.
  void SetMouseCoords(int AX, int AY);
  // Sets the command and releases the thread.
  void Command(uint8_t ACommand);
  // Shows or hides the item rectangle named AItemName: this level's item first, else the first
  // match in the sub-menus in item order. False when there is none. Main thread.
  bool ItemVisible(const std::string& AItemName, bool AState);

  TPopupMenuForm& PopupForm() const { return *fPopupForm; }
  TPopupMenuThread* Owner() const { return fOwner; }
  // The item rectangle named AItemName on this level or below (as ItemVisible searches).
  TItemRectangle* FindItem(const std::string& AItemName) const;

  // The click handler of every item rectangle (main thread): the click is fixed; an item with
  // an action has it run right after the click's event (the action may close the menu's
  // window); an item with a sub-menu makes that sub-menu open at the cursor.
  void MenuItemClick(TItemRectangle& ASender);

 protected:
  void Execute() override;

 private:
  void ShowAndWatch();
  void HideAndPassOn();
  // Main thread: hides the window.
  void HideForm();
  // Hands a command to the parent level, if any.
  void CommandOwner(uint8_t ACommand);

  std::atomic<bool> fThreadStarted{false};
  std::unique_ptr<TPopupMenuForm> fPopupForm;
  TPopupMenuThread* fOwner = nullptr;
  std::atomic<bool> fClickFixed{false};
  std::atomic<TPopupMenuThread*> fClickSubMenu{nullptr};
  std::atomic<uint8_t> fDoCommand{kShow};
  std::string fSubMenuItemMarker;
  uint16_t fHideMenuDelay;
  std::atomic<int> fX{0};
  std::atomic<int> fY{0};
  TPopupMenuItems fMenuItems;
  std::function<TMenuLook()> fLook;
  std::vector<std::unique_ptr<TPopupMenuThread>> fSubMenus;
};

}  // namespace tunesorter
