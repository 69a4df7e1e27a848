/*
 * Checks the popup menu against the Qt menu it shows. The fixture builds a menu with a plain item,
 * a separator, a hidden item, a disabled item and a parent whose submenu holds a pictured child,
 * and every handler records its item's name in fClicked. Tests open the menu with Popup, find the
 * live QMenu among the top-level widgets by object name, and compare its actions with the items.
 * OnPopup runs before the menu shows, so text it sets appears in that same opening, and
 * TriggerItem is held to what a user could pick.
 */
#include "platform/ui/PopupMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

using namespace tunesorter::ui;

namespace {

// The toolkit's open menu that shows the popup menu named AName.
QMenu* OpenQtMenu(const std::string& AName) {
  // Only a visible menu counts, so a hidden QMenu left from an earlier opening under the same name
  // is skipped; null when nothing with that name is showing.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(widget))
      if (menu->isVisible() && menu->objectName() == QString::fromStdString(AName)) return menu;
  return nullptr;
}

// Searches only AMenu's own actions, so a child item is reached through its parent action's
// menu(); null when absent.
QAction* ActionOf(QMenu& AMenu, const char* AName) {
  for (QAction* action : AMenu.actions())
    if (action->objectName() == QLatin1String(AName)) return action;
  return nullptr;
}

class UiPopupMenuTest : public ::testing::Test {
 protected:
  // Item names serve as the Qt object names that OpenQtMenu and ActionOf look up.
  UiPopupMenuTest() : fMenu("pmTest") {
    fMenu.AddItem("miOne", "One",
                  [this](MenuItem& ASender) { fClicked.push_back(ASender.Name()); });
    fMenu.AddSeparator("miSplitter");
    fMenu.AddItem("miHidden", "Hidden", [this](MenuItem& A) { fClicked.push_back(A.Name()); })
        .SetVisible(false);
    fMenu.AddItem("miDisabled", "Disabled", [this](MenuItem& A) { fClicked.push_back(A.Name()); })
        .SetEnabled(false);
    // A handler-less item that only carries the submenu; the test expects it not to be pickable
    // itself.
    MenuItem& parent = fMenu.AddItem("miParent", "Parent");
    parent.Submenu()
        .AddItem("miChild", "Rock & Roll", [this](MenuItem& A) { fClicked.push_back(A.Name()); })
        .SetPicture(Picture::Filled(16, 16, 0xFF336699));
  }
  // Closing here keeps an open QMenu named pmTest from outliving this fixture and being found by
  // the next test.
  ~UiPopupMenuTest() override { fMenu.Close(); }

  PopupMenu fMenu;
  std::vector<std::string> fClicked;
};

TEST_F(UiPopupMenuTest, PopupRunsOnPopupFirstShowsTheItemsAsSetAndReturnsAtOnce) {
  int popups = 0;
  fMenu.SetOnPopup([&](PopupMenu& ASender) {
    ++popups;
    // Runs before the menu is shown, so the sender is still closed.
    EXPECT_FALSE(ASender.IsOpen());
    ASender.FindItem("miOne")->SetText("One (" + std::to_string(popups) + ")");
  });
  // Returns with the menu open rather than waiting for a pick, so the checks below run against the
  // shown menu.
  fMenu.Popup(120, 90);
  ASSERT_TRUE(fMenu.IsOpen());
  EXPECT_EQ(popups, 1);
  int left, top, width, height;
  // The open rectangle starts at the point passed to Popup.
  fMenu.OpenRect(left, top, width, height);
  EXPECT_EQ(left, 120);
  EXPECT_EQ(top, 90);
  EXPECT_GT(width, 0);

  QMenu* menu = OpenQtMenu("pmTest");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ActionOf(*menu, "miOne")->text(), "One (1)");
  EXPECT_TRUE(ActionOf(*menu, "miSplitter")->isSeparator());
  EXPECT_FALSE(ActionOf(*menu, "miHidden")->isVisible());
  EXPECT_FALSE(ActionOf(*menu, "miDisabled")->isEnabled());
  QMenu* submenu = ActionOf(*menu, "miParent")->menu();
  ASSERT_NE(submenu, nullptr);
  QAction* child = ActionOf(*submenu, "miChild");
  ASSERT_NE(child, nullptr);
  // Qt reads a single & as a mnemonic marker, so the text is stored with it doubled to show
  // literally.
  EXPECT_EQ(child->text(), "Rock && Roll");  // shown as "Rock & Roll", no mnemonic
  EXPECT_FALSE(child->icon().isNull());

  // A change made while closed shows at the next opening.
  fMenu.Close();
  EXPECT_FALSE(fMenu.IsOpen());
  // Changed while closed; the QMenu must pick this up on the next Popup.
  fMenu.FindItem("miHidden")->SetVisible(true);
  fMenu.Popup(10, 10);
  // OnPopup runs on every opening: the counter is now 2 and the text becomes One (2).
  EXPECT_EQ(popups, 2);
  menu = OpenQtMenu("pmTest");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(ActionOf(*menu, "miHidden")->isVisible());
  EXPECT_EQ(ActionOf(*menu, "miOne")->text(), "One (2)");
  // Opening and inspecting the menu runs no handler.
  EXPECT_TRUE(fClicked.empty());
}

TEST_F(UiPopupMenuTest, AClickWithTheMouseRunsTheItemAndClosesTheMenu) {
  fMenu.Popup(50, 50);
  QMenu* menu = OpenQtMenu("pmTest");
  ASSERT_NE(menu, nullptr);
  QAction* one = ActionOf(*menu, "miOne");
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(one).center());
  // Lets the triggered action run and the menu close before the checks.
  QApplication::processEvents();
  EXPECT_EQ(fClicked, std::vector<std::string>{"miOne"});
  EXPECT_FALSE(fMenu.IsOpen());

  // A click on a disabled item does nothing and leaves the menu open.
  fMenu.Popup(50, 50);
  menu = OpenQtMenu("pmTest");
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {},
                    menu->actionGeometry(ActionOf(*menu, "miDisabled")).center());
  QApplication::processEvents();
  // Still only the first click's record.
  EXPECT_EQ(fClicked.size(), 1u);
  EXPECT_TRUE(fMenu.IsOpen());
}

TEST_F(UiPopupMenuTest, TriggerItemRunsOnlyWhatAUserCouldPick) {
  struct Case {
    const char* Name;
    bool Runs;
  };
  // miParent only opens its submenu, and miAbsent names no item at all.
  const Case cases[] = {
      {"miOne", true},       {"miChild", true},   {"miHidden", false}, {"miDisabled", false},
      {"miSplitter", false}, {"miParent", false}, {"miAbsent", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fClicked.clear();
    // Opened each round so the last check can tell that a refused pick leaves it open.
    fMenu.Popup(30, 30);
    EXPECT_EQ(fMenu.TriggerItem(c.Name), c.Runs);
    EXPECT_EQ(fClicked, c.Runs ? std::vector<std::string>{c.Name} : std::vector<std::string>{});
    // A pick closes the menu; a refused one leaves it as it was.
    EXPECT_EQ(fMenu.IsOpen(), !c.Runs);
    // Closes whether or not the pick did, so each case starts closed.
    fMenu.Close();
  }

  // A menu that was never opened can be picked from too; an item inside a hidden submenu
  // cannot.
  fClicked.clear();
  PopupMenu fresh("pmFresh");
  fresh.AddItem("miGo", "Go", [this](MenuItem& A) { fClicked.push_back(A.Name()); });
  EXPECT_TRUE(fresh.TriggerItem("miGo"));
  // Hiding the parent hides its whole submenu from TriggerItem.
  fMenu.FindItem("miParent")->SetVisible(false);
  EXPECT_FALSE(fMenu.TriggerItem("miChild"));
  EXPECT_EQ(fClicked, std::vector<std::string>{"miGo"});
}

TEST_F(UiPopupMenuTest, ClearItemsEmptiesTheMenuAndItsToolkitActions) {
  // Opened once so toolkit actions exist before the items are cleared.
  fMenu.Popup(0, 0);
  fMenu.Close();
  fMenu.ClearItems();
  EXPECT_EQ(fMenu.ItemCount(), 0);
  // The clear reaches items inside submenus too.
  EXPECT_EQ(fMenu.FindItem("miChild"), nullptr);
  fMenu.AddItem("miNew", "New");
  fMenu.Popup(0, 0);
  QMenu* menu = OpenQtMenu("pmTest");
  ASSERT_NE(menu, nullptr);
  // Exactly one action: the old ones are removed from the QMenu, not merely hidden.
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->objectName(), "miNew");
}

}  // namespace
