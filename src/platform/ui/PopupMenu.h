#pragma once
// Popup menus of the toolkit: a menu of named items (text, visibility, enabled state, separator,
// picture, submenu, click procedure) that opens at a screen position without blocking.
//
// The items are plain data kept here; the toolkit's menu is brought up to date from them each
// time the menu opens (after its OnPopup procedure ran), so changes made while the menu is
// closed show the next time it opens.
//
// Threading: main thread only. Popup returns at once; a click on an item runs its click
// procedure later, from the event loop, after the menu has closed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"
#include "platform/ui/Types.h"

namespace tunesorter::ui {

class PopupMenu;

// The colours and the font every popup menu wears.
struct MenuStyle {
  Color Background = 0xFF26221D;
  Color Text = 0xFFEADFC8;
  Color DisabledText = 0xFF7D7468;
  Color Highlight = 0xFF5C4A2E;
  Color Separator = 0xFF5A4A34;
  Color Border = 0xFF7A6240;
  std::string FontFamily;  // empty: the application's font
  float FontSize = 10;     // points
  bool operator==(const MenuStyle&) const = default;
};
// Sets the look of every popup menu; a menu shows it from its next opening.
void SetMenuStyle(const MenuStyle& AStyle);
MenuStyle CurrentMenuStyle();

class MenuItem {
 public:
  using ClickProc = std::function<void(MenuItem& ASender)>;

  MenuItem(PopupMenu& AOwner, std::string AName, std::string AText, bool ASeparator);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return fName; }
  // The menu that holds this item.
  PopupMenu& Owner() const { return fOwner; }
  const std::string& Text() const { return fText; }
  void SetText(std::string AText) { fText = std::move(AText); }
  bool Visible() const { return fVisible; }
  void SetVisible(bool AVisible) { fVisible = AVisible; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AEnabled) { fEnabled = AEnabled; }
  bool IsSeparator() const { return fSeparator; }
  const ui::Picture& GetPicture() const { return fPicture; }
  void SetPicture(ui::Picture APicture) { fPicture = std::move(APicture); }
  int Tag() const { return fTag; }
  void SetTag(int ATag) { fTag = ATag; }
  const std::string& TagString() const { return fTagString; }
  void SetTagString(std::string ATagString) { fTagString = std::move(ATagString); }

  // The item's submenu (made on first use; an item with a submenu opens it instead of being
  // clicked), and whether it has one.
  PopupMenu& Submenu();
  bool HasSubmenu() const { return fSubmenu != nullptr; }
  PopupMenu* SubmenuIfAny() const { return fSubmenu.get(); }

  void SetOnClick(ClickProc AProc) { fOnClick = std::move(AProc); }
  // Runs the click procedure (what the menu does when the user picks the item).
  void Click();

 private:
  PopupMenu& fOwner;
  std::string fName;
  std::string fText;
  bool fSeparator;
  bool fVisible = true;
  bool fEnabled = true;
  ui::Picture fPicture;
  int fTag = 0;
  std::string fTagString;
  std::unique_ptr<PopupMenu> fSubmenu;
  ClickProc fOnClick;
  int fClickCount = 0;  // how often Click ran (TriggerItem tells from it whether it ran)
  friend class PopupMenu;
};

class PopupMenu {
 public:
  using PopupProc = std::function<void(PopupMenu& ASender)>;

  explicit PopupMenu(std::string AName = {});
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  const std::string& Name() const { return fName; }
  int Tag() const { return fTag; }
  void SetTag(int ATag) { fTag = ATag; }

  // Appends an item (a separator's text is "-").
  MenuItem& AddItem(std::string AName, std::string AText, MenuItem::ClickProc AOnClick = {});
  MenuItem& AddSeparator(std::string AName);
  // Removes every item (and their submenus). Not while the menu is open.
  void ClearItems();
  int ItemCount() const { return static_cast<int>(fItems.size()); }
  MenuItem& Item(int AIndex) const { return *fItems.at(static_cast<std::size_t>(AIndex)); }
  // The item of that name in this menu or, depth first, in its submenus; none when absent.
  MenuItem* FindItem(const std::string& AName) const;

  // Runs just before the menu (or, for a submenu, that submenu) opens.
  void SetOnPopup(PopupProc AProc) { fOnPopup = std::move(AProc); }

  // Opens the menu with its top-left corner at the screen point (AX, AY) (moved inside the
  // screen when it would not fit) and returns at once. A menu already open moves there.
  void Popup(float AX, float AY);
  // Closes the menu and its open submenus; nothing when it is closed.
  void Close();
  bool IsOpen() const;
  // The screen rectangle the open menu covers, as (left, top, width, height); zeros when
  // closed.
  void OpenRect(int& ALeft, int& ATop, int& AWidth, int& AHeight) const;

  // Test seam: picks the item named AName the way a user's click does (the menu closes, then
  // the item's own action fires) and returns whether its click procedure ran. Nothing runs
  // for an absent, hidden, disabled or separator item, or one with a submenu. A menu that is
  // not open is brought up to date first, without its OnPopup procedure.
  bool TriggerItem(const std::string& AName);

  struct Impl;

 private:
  friend class MenuItem;
  friend struct Impl;
  // The root of the menu chain this menu belongs to (itself for a top-level menu).
  PopupMenu& Root();

  std::string fName;
  int fTag = 0;
  PopupMenu* fParentMenu = nullptr;
  std::vector<std::unique_ptr<MenuItem>> fItems;
  PopupProc fOnPopup;
  std::unique_ptr<Impl> fImpl;
};

}  // namespace tunesorter::ui
