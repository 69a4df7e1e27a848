/*
 * Wraps the top-level menu thread: the constructor blocks until that thread parks, Open hands it
 * the point and a show command, and ItemVisible passes the call down.
 */
#include "views/PopupMenu.h"

namespace tunesorter {

namespace {

constexpr uint32_t kStartPollMs = 100;
constexpr uint32_t kStartLimitMs = 10000;

}  // namespace

TPopupMenu::TPopupMenu(TPopupMenuItems AMenuItems, std::string ASubMenuItemMarker,
                       uint16_t AHideMenuDelay, std::function<TMenuLook()> ALook)
    : fPopupMenuThread(Thread::New<TPopupMenuThread>(std::move(AMenuItems),
                                                     std::move(ASubMenuItemMarker),
                                                     AHideMenuDelay, std::move(ALook))) {
  // Waiting for the held state lets an Open right after construction find the thread already
  // parked.
  fPopupMenuThread->WaitForKind(TBaseThread::kHeld, kStartPollMs, kStartLimitMs);
}

TPopupMenu::~TPopupMenu() {
  fPopupMenuThread.reset();
}

void TPopupMenu::Open(int AX, int AY) {
  // The point is set before the command, because the command releases the thread, which reads the
  // coordinates when it shows the window.
  fPopupMenuThread->SetMouseCoords(AX, AY);
  fPopupMenuThread->Command(TPopupMenuThread::kShow);
}

void TPopupMenu::ItemVisible(const std::string& AItemName, bool AState) {
  fPopupMenuThread->ItemVisible(AItemName, AState);
}

}  // namespace tunesorter
