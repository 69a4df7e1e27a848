/*
 * Backs the toolkit's PopupMenu and MenuItem with a QMenu. Items are owned by their PopupMenu.
 * Impl::MenuOf creates the QMenu on first use, and Impl::Sync rebuilds all its actions, and those
 * of submenus recursively, from the items each time the menu is about to show, after OnPopup has
 * run so it can change them. An action's click looks its item up by name and calls
 * MenuItem::Click; TriggerItem does the same from code after checking the path to the item. A
 * process-wide MenuStyle, guarded by a mutex, becomes the style sheet applied on each sync.
 */
#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QString>
#include <cmath>
#include <mutex>

#include "platform/ui/PictureAccess.h"

namespace tunesorter::ui {

namespace {

// Every read and write of gStyle takes this lock.
std::mutex gStyleLock;
MenuStyle gStyle;

QString Rgb(Color AColor) {
  // Formats the low 24 bits as six hex digits and drops alpha; e.g. 0xFF336699 gives "#336699".
  return QStringLiteral("#%1").arg(AColor & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// The style sheet of the current menu style.
QString StyleSheet() {
  MenuStyle style;
  {
    std::lock_guard lock(gStyleLock);
    // The style is copied under the lock, so the string is built without holding it.
    style = gStyle;
  }
  QString font = QStringLiteral("font-size: %1pt;").arg(static_cast<double>(style.FontSize));
  if (!style.FontFamily.empty())
    font += QStringLiteral(" font-family: \"%1\";").arg(QString::fromStdString(style.FontFamily));
  return QStringLiteral(
             "QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px 0px; %4 }"
             "QMenu::item { padding: 5px 22px 5px 10px; background: transparent; }"
             "QMenu::item:selected { background-color: %5; color: %2; }"
             "QMenu::item:disabled { color: %6; }"
             "QMenu::icon { padding-left: 6px; }"
             "QMenu::separator { height: 1px; background: %7; margin: 4px 8px; }"
             "QMenu::right-arrow { width: 8px; height: 8px; }")
      .arg(Rgb(style.Background), Rgb(style.Text), Rgb(style.Border), font, Rgb(style.Highlight),
           Rgb(style.DisabledText), Rgb(style.Separator));
}

// Menu texts are shown as they are: an '&' is no mnemonic marker.
QString MenuText(const std::string& AText) {
  // A doubled ampersand shows as one; e.g. "Rock & Roll" becomes "Rock && Roll".
  return QString::fromStdString(AText).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The first action with that object name, or null.
QAction* FindAction(QMenu& AMenu, const std::string& AName) {
  const QString name = QString::fromStdString(AName);
  for (QAction* action : AMenu.actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

}  // namespace

void SetMenuStyle(const MenuStyle& AStyle) {
  std::lock_guard lock(gStyleLock);
  gStyle = AStyle;
}

MenuStyle CurrentMenuStyle() {
  std::lock_guard lock(gStyleLock);
  return gStyle;
}

struct PopupMenu::Impl {
  std::unique_ptr<QMenu> Menu;

  // The toolkit's menu of AOwner, made on first use.
  static QMenu& MenuOf(PopupMenu& AOwner) {
    Impl& impl = *AOwner.fImpl;
    if (!impl.Menu) {
      // Made without a Qt parent; the unique_ptr owns it.
      impl.Menu = std::make_unique<QMenu>();
      impl.Menu->setObjectName(QString::fromStdString(AOwner.fName));
      impl.Menu->setStyleSheet(StyleSheet());
      PopupMenu* owner = &AOwner;
      // The slot holds a raw pointer to the owner, so the PopupMenu must outlive its QMenu, which
      // the destructor ensures by resetting the menu first.
      QObject::connect(impl.Menu.get(), &QMenu::aboutToShow, impl.Menu.get(), [owner] {
        if (owner->fOnPopup) owner->fOnPopup(*owner);
        // OnPopup runs before Sync, so item changes it makes appear in this opening.
        Sync(*owner);
      });
    }
    return *impl.Menu;
  }

  // Rebuilds the toolkit's actions of AOwner (and of its submenus) from the items.
  static void Sync(PopupMenu& AOwner) {
    QMenu& menu = MenuOf(AOwner);
    const QString style = StyleSheet();
    // The style sheet is reapplied only when it changed.
    if (menu.styleSheet() != style) menu.setStyleSheet(style);
    for (QAction* action : menu.actions()) {
      menu.removeAction(action);
      // Deleted later: the action may be the one whose click is being handled right now.
      if (action->parent() == &menu) action->deleteLater();
    }
    for (const auto& item : AOwner.fItems) {
      QAction* action = nullptr;
      if (item->IsSeparator()) {
        action = menu.addSeparator();
      } else if (PopupMenu* submenu = item->SubmenuIfAny()) {
        // The submenu is synced first, so its actions exist before its menu action is added here.
        Sync(*submenu);
        action = MenuOf(*submenu).menuAction();
        menu.addAction(action);
      } else {
        action = new QAction(&menu);
        PopupMenu* owner = &AOwner;
        const std::string name = item->Name();
        // The slot captures the name rather than the item and searches the owner's current items
        // when fired, clicking the first one with that name.
        QObject::connect(action, &QAction::triggered, &menu, [owner, name] {
          for (const auto& candidate : owner->fItems)
            if (candidate->Name() == name) return candidate->Click();
        });
        menu.addAction(action);
      }
      action->setObjectName(QString::fromStdString(item->Name()));
      // Separators get no text.
      if (!item->IsSeparator()) action->setText(MenuText(item->Text()));
      const QImage& image = ImageOf(item->GetPicture());
      // An empty picture clears the icon.
      action->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
      action->setVisible(item->Visible());
      action->setEnabled(item->Enabled());
    }
  }
};

// --- MenuItem ---------------------------------------------------------------------------------

MenuItem::MenuItem(PopupMenu& AOwner, std::string AName, std::string AText, bool ASeparator)
    : fOwner(AOwner), fName(std::move(AName)), fText(std::move(AText)), fSeparator(ASeparator) {}

MenuItem::~MenuItem() = default;

PopupMenu& MenuItem::Submenu() {
  if (!fSubmenu) {
    // The submenu takes the item's name, and its parent link lets Root and TriggerItem walk
    // upward.
    fSubmenu = std::make_unique<PopupMenu>(fName);
    fSubmenu->fParentMenu = &fOwner;
  }
  return *fSubmenu;
}

void MenuItem::Click() {
  // The counter moves before the callback runs; TriggerItem reads it to tell whether the click
  // reached this item.
  ++fClickCount;
  if (fOnClick) fOnClick(*this);
}

// --- PopupMenu --------------------------------------------------------------------------------

PopupMenu::PopupMenu(std::string AName)
    : fName(std::move(AName)), fImpl(std::make_unique<Impl>()) {}

PopupMenu::~PopupMenu() {
  // The toolkit's menu goes first: its actions call back into the items.
  fImpl->Menu.reset();
}

MenuItem& PopupMenu::AddItem(std::string AName, std::string AText, MenuItem::ClickProc AOnClick) {
  // Names are not checked for duplicates; lookups by name take the first match.
  fItems.push_back(std::make_unique<MenuItem>(*this, std::move(AName), std::move(AText), false));
  fItems.back()->SetOnClick(std::move(AOnClick));
  return *fItems.back();
}

MenuItem& PopupMenu::AddSeparator(std::string AName) {
  fItems.push_back(std::make_unique<MenuItem>(*this, std::move(AName), "-", true));
  return *fItems.back();
}

void PopupMenu::ClearItems() {
  if (fImpl->Menu) {
    for (QAction* action : fImpl->Menu->actions()) {
      fImpl->Menu->removeAction(action);
      // Only actions the menu parents are deleted, as in Sync.
      if (action->parent() == fImpl->Menu.get()) action->deleteLater();
    }
  }
  // Destroying the items also destroys their submenus.
  fItems.clear();
}

// Searches this menu's own items first, then each submenu in order, so a top-level name wins over
// the same name further down.
MenuItem* PopupMenu::FindItem(const std::string& AName) const {
  for (const auto& item : fItems)
    if (item->Name() == AName) return item.get();
  for (const auto& item : fItems)
    if (PopupMenu* submenu = item->SubmenuIfAny())
      if (MenuItem* found = submenu->FindItem(AName)) return found;
  return nullptr;
}

PopupMenu& PopupMenu::Root() {
  PopupMenu* menu = this;
  while (menu->fParentMenu) menu = menu->fParentMenu;
  return *menu;
}

void PopupMenu::Popup(float AX, float AY) {
  // aboutToShow runs OnPopup and brings the actions up to date.
  const QPoint point(static_cast<int>(std::nearbyint(AX)), static_cast<int>(std::nearbyint(AY)));
  Impl::MenuOf(*this).popup(point);
}

void PopupMenu::Close() {
  if (fImpl->Menu && fImpl->Menu->isVisible()) fImpl->Menu->close();
}

bool PopupMenu::IsOpen() const {
  return fImpl->Menu && fImpl->Menu->isVisible();
}

void PopupMenu::OpenRect(int& ALeft, int& ATop, int& AWidth, int& AHeight) const {
  // All four values are 0 when the menu is closed.
  ALeft = ATop = AWidth = AHeight = 0;
  if (!IsOpen()) return;
  const QRect rect = fImpl->Menu->geometry();
  ALeft = rect.left();
  ATop = rect.top();
  AWidth = rect.width();
  AHeight = rect.height();
}

bool PopupMenu::TriggerItem(const std::string& AName) {
  MenuItem* item = FindItem(AName);
  if (item == nullptr || item->IsSeparator() || item->HasSubmenu()) return false;
  // The item and every submenu item on the way to it must be visible and enabled.
  for (const MenuItem* step = item; step != nullptr;) {
    if (!step->Visible() || !step->Enabled()) return false;
    const PopupMenu* menu = &step->Owner();
    step = nullptr;
    if (menu->fParentMenu)
      for (const auto& candidate : menu->fParentMenu->fItems)
        if (candidate->SubmenuIfAny() == menu) step = candidate.get();
  }
  PopupMenu& root = Root();
  // A closed root may have stale or missing actions, so it is synced along with its submenus; an
  // open one was synced on aboutToShow.
  if (!root.IsOpen()) Impl::Sync(root);
  // The action is looked up by name in the item's own menu, not the root.
  QAction* action = FindAction(Impl::MenuOf(item->Owner()), AName);
  if (action == nullptr) return false;
  // As with a real click: the menus close first, then the action fires.
  root.Close();
  const int clicks = item->fClickCount;
  action->trigger();
  // True only when this item's Click ran during the trigger.
  return item->fClickCount != clicks;
}

}  // namespace tunesorter::ui
