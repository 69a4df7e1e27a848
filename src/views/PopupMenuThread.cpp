#include "views/PopupMenuThread.h"

#include "platform/MainThread.h"
#include "platform/ui/Screen.h"

namespace tunesorter {

TPopupMenuThread::TPopupMenuThread(TPopupMenuItems AMenuItems, std::string ASubMenuItemMarker,
                                   uint16_t AHideMenuDelay, std::function<TMenuLook()> ALook)
    : TBaseThread(false, "TPopupMenuThread"),
      fSubMenuItemMarker(std::move(ASubMenuItemMarker)),
      fHideMenuDelay(AHideMenuDelay),
      fMenuItems(std::move(AMenuItems)),
      fLook(std::move(ALook)) {
  MainThread::Synchronize([this] {
    fPopupForm = std::make_unique<TPopupMenuForm>(this);
    for (const TPopupMenuItem& item : fMenuItems) {
      TItemRectangle& rect = fPopupForm->AddItem(item, fSubMenuItemMarker);
      rect.fPopupItemEventProcessor = item.PopupItemEventProcessor;
      rect.OnClick = [this, &rect](ui::Control&) { MenuItemClick(rect); };
      if (!item.SubMenuItems.empty()) {
        auto sub = std::unique_ptr<TPopupMenuThread>(Thread::New<TPopupMenuThread>(
            item.SubMenuItems, fSubMenuItemMarker, fHideMenuDelay, fLook));
        sub->fOwner = this;
        rect.fPopupMenuThread = sub.get();
        fSubMenus.push_back(std::move(sub));
      }
    }
  });
}

TPopupMenuThread::~TPopupMenuThread() {
  // This level's thread ends first: while it runs it may release a sub-menu's thread. A
  // sub-menu that releases this level meanwhile finds it ended, which is harmless.
  StopAndJoin();
  fSubMenus.clear();  // each ends its thread and frees its window
  MainThread::Synchronize([this] { fPopupForm.reset(); });
}

void TPopupMenuThread::SetMouseCoords(int AX, int AY) {
  fX = AX;
  fY = AY;
}

void TPopupMenuThread::Command(uint8_t ACommand) {
  fDoCommand = ACommand;
  DoUnHold();
}

TItemRectangle* TPopupMenuThread::FindItem(const std::string& AItemName) const {
  if (TItemRectangle* own = fPopupForm->FindItem(AItemName)) return own;
  for (TItemRectangle* item : fPopupForm->Items())
    if (item->fPopupMenuThread != nullptr)
      if (TItemRectangle* found = item->fPopupMenuThread->FindItem(AItemName)) return found;
  return nullptr;
}

bool TPopupMenuThread::ItemVisible(const std::string& AItemName, bool AState) {
  TItemRectangle* item = FindItem(AItemName);
  if (item == nullptr) return false;
  item->SetVisible(AState);
  return true;
}

void TPopupMenuThread::MenuItemClick(TItemRectangle& ASender) {
  if (ASender.fPopupItemEventProcessor) {
    fClickFixed = true;
    // Queued: the action may close the application, which frees this menu and its windows,
    // and must not do so inside the click event of one of them.
    MainThread::Queue(ASender.fPopupItemEventProcessor);
  } else if (TPopupMenuThread* sub = ASender.fPopupMenuThread) {
    const ui::PointF cursor = ui::CursorPos();
    sub->SetMouseCoords(ui::Nearest(cursor.X), ui::Nearest(cursor.Y));
    fClickSubMenu = sub;
    fClickFixed = true;
  }
}

void TPopupMenuThread::HideForm() {
  Sync([this] { fPopupForm->Hide(); }, "PopupMenu hide");
}

void TPopupMenuThread::CommandOwner(uint8_t ACommand) {
  if (fOwner != nullptr) fOwner->Command(ACommand);
}

void TPopupMenuThread::ShowAndWatch() {
  Sync(
      [this] {
        fPopupForm->PrepareShow(fLook ? fLook() : TMenuLook{});
        fPopupForm->FormShow(fX, fY);
        fPopupForm->Show();
        fPopupForm->BringWindowToFront();
      },
      "PopupMenu show");
  int away = 0;
  while (!Terminated() && !fClickFixed) {
    Sleep(kPollMs);
    bool inside = false;
    Sync([this, &inside] {
      const ui::RectF client = ui::RectF::FromPosSize(
          {static_cast<float>(fPopupForm->Left()), static_cast<float>(fPopupForm->Top())},
          fPopupForm->Size());
      inside = client.Contains(ui::CursorPos());
    });
    away = inside ? 0 : away + kPollMs;
    if (away > fHideMenuDelay) {
      DoHold();
      break;
    }
  }
  if (Terminated()) return;
  if (fClickFixed) {
    if (TPopupMenuThread* sub = fClickSubMenu.exchange(nullptr)) {
      // The sub-menu watches now; this window stays visible behind it.
      fDoCommand = kShow;
      DoHold();
      sub->Command(kShow);
    } else {
      // Held before hiding: an opening that comes once the window is gone is never lost.
      DoHold();
      HideForm();
      CommandOwner(kHide);
    }
    fClickFixed = false;
  } else {
    // The delay ran out: this level hides and its parent watches the cursor again.
    HideForm();
    CommandOwner(kShow);
  }
}

void TPopupMenuThread::HideAndPassOn() {
  DoHold();
  HideForm();
  CommandOwner(kHide);
}

void TPopupMenuThread::Execute() {
  fThreadStarted = true;
  HoldPoint();  // parked until the level is opened
  while (!Terminated()) {
    if (fDoCommand == kShow)
      ShowAndWatch();
    else
      HideAndPassOn();
    if (!Terminated()) HoldPoint();
  }
}

}  // namespace tunesorter
