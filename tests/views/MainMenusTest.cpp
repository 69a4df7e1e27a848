// The main window's menus: their items, what the settings menu offers for the play button and
// for a target area, and what each item does to the state, the window and the settings file.
#include "views/MainMenus.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "interaction/TargetPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "support/PlayerWindow.h"
#include "support/SolidPng.h"
#include "views/ColorScheme.h"
#include "views/GlowingThread.h"
#include "views/HintWindow.h"
#include "views/SchemeFile.h"

namespace tunesorter {
namespace {

using TCC = TControlsCollection;

// Given to the schemes as their CannotExecute colour; the go-to test expects the glow of a missing
// folder in exactly this colour.
constexpr ui::Color kCannotExecute = 0xFFCC2200;
// Both tables are indexed by tag - 1: tags 1 to 4 are the top-left, top-right, bottom-left and
// bottom-right areas, and tag 0, the play button, has no entry.
const char* const kAreas[] = {"rcTopLeft", "rcTopRight", "rcBottomLeft", "rcBottomRight"};
const char* const kLabels[] = {"lblTopLeftPath", "lblTopRightPath", "lblBottomLeftPath",
                               "lblBottomRightPath"};

// A 16 by 16 picture of one colour, so any pixel the tests read, such as (1, 1) or (2, 2), has
// that colour.
std::string Png(QRgb AColour) {
  return testing::SolidPng(AColour, 16, 16);
}

// Each test gets the player window, two scheme files, recording hooks for opening folders and for
// the folder chooser, a glow listener, and the main menus with their scheme submenu built.
class MainMenusTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    // Two schemes of our own, each with a menu icon and a top-left picture of its colour.
    const std::filesystem::path faces = Folder("Faces");
    // Brass and Night each hold a menu icon and a top-left picture in their own colour, so a test
    // can tell which scheme reached a menu item or the window.
    for (const auto& [name, colour] : {std::pair{"Brass", 0xFFAA7700u}, {"Night", 0xFF000044u}})
      WriteSchemeFile((faces / (std::string(name) + ".mrf")).string(), {},
                      {{SchemeEntryName("frmMain", "MenuIcon.png"), Png(colour)},
                       {SchemeEntryName("frmMain", "TopLeft.png"), Png(colour)}});
    // The faces folder is set before the menus are created, so that BuildSchemeMenu finds the two
    // files.
    TColorScheme::SetFacesFolder(faces.string());
    TSchemeColors colours;
    colours.CannotExecute = kCannotExecute;
    SetSchemeColors(colours);
    // Records "folder|action" and opens nothing; the action is written as a number, 2 for paReset
    // and 1 for paRemember, as the tests expect.
    MainMenuHooks().OpenFolder = [this](const std::string& AFolder, TLastMainPathAction AAction) {
      fOpened.push_back(AFolder + "|" + std::to_string(AAction));
    };
    // Saving really writes the settings file, so SettingsSaved can tell whether an item saved.
    MainMenuHooks().SaveSettings = [] { SaveConfig(); };
    CreateGlowListener();  // a glow ends by the listener's message
    // Create comes before BuildSchemeMenu; any error text from building the submenu fails the
    // test.
    fMenus = &TMainMenus::Create(Window());
    fMenus->BuildSchemeMenu([](const std::string& AText) { ADD_FAILURE() << AText; });
    // The chooser hook records "caption|start folder" and returns fAnswer; an empty fAnswer acts
    // as a cancel. The previous hook is kept and restored in TearDown.
    fPreviousChooser =
        ui::SetChooseFolderHook([this](const std::string& ACaption, const std::string& AStart) {
          fAsked.push_back(ACaption + "|" + AStart);
          return fAnswer;
        });
  }
  void TearDown() override {
    // Closes all four menus so that none stays open past this test.
    for (const char* name :
         {"pmSettings", "pmInfoPanel", "pmActivateRC", "pmEnableRolldownOnStart"})
      fMenus->MenuByName(name)->Close();
    // Undoes SetUp: restores the chooser, frees the glow listener, clears the hooks and the faces
    // folder, and only then tears down the window.
    ui::SetChooseFolderHook(fPreviousChooser);
    FreeGlowListener();
    MainMenuHooks() = {};
    TColorScheme::SetFacesFolder({});
    PlayerWindowTest::TearDown();
  }

  // Opens pmSettings as a right click on the control of block ATag + 1 does, and picks AItem.
  bool Pick(int ATag, const std::string& AItem) {
    // Opening is expected to succeed; the result is whether TriggerItem accepted the item, which
    // is false for an item that is hidden or disabled.
    EXPECT_TRUE(OpenMainMenu("pmSettings", ATag, 100, 100));
    return fMenus->pmSettings().TriggerItem(AItem);
  }
  bool Shown(const std::string& AItem) { return fMenus->pmSettings().FindItem(AItem)->Visible(); }
  // ATag must be between 1 and 4; tag 0, the play button, has no area.
  ui::Control* Area(int ATag) { return Window().FindDeep(kAreas[ATag - 1]); }
  std::string LabelText(int ATag) {
    return static_cast<ui::Label*>(Window().FindDeep(kLabels[ATag - 1]))->Text();
  }
  // Returns "(no hint)" when the area has no hint window, so a failed comparison stays readable.
  std::string HintText(int ATag) {
    TfrmHint* hint = HintWindowOf(Area(ATag));
    return hint ? hint->HintText() : "(no hint)";
  }
  // A corner glows while its lighter effect is enabled.
  bool Glowing(int ATag) { return TCC::IsEffectEnabled(Area(ATag), TCC::geLighter); }
  // The tests remove the settings file beforehand, so an existing file means that the step saved.
  bool SettingsSaved() { return std::filesystem::exists(SettingsFilePath()); }
  // What the settings file holds, read back into the state.
  void ReloadSettings() {
    // Empties the sets and both start-up switches first, so every value seen afterwards comes from
    // the file and not from what was left in memory.
    SetsOfPaths = {};
    AppState.bEnableRCOnStart = AppState.bEnableRolldownOnStart = false;
    LoadSettings();
  }

  // Created in SetUp; set to nullptr only while the menus are removed, and created again before
  // TearDown uses it.
  TMainMenus* fMenus = nullptr;
  // The chooser's answer; empty means the chooser was cancelled.
  std::string fAnswer;
  // The chooser's calls, as "caption|start folder".
  std::vector<std::string> fAsked;
  std::vector<std::string> fOpened;  // folder|TLastMainPathAction of each opening
  // The chooser hook that was set before SetUp, restored in TearDown.
  ui::ChooseFolderHook fPreviousChooser;
};

// Checks every item of the four menus in order, with its name, text, visibility and enabled state,
// then the scheme submenu and the start-up's changes.
TEST_F(MainMenusTest, TheFourMenusHoldTheirItemsWithTheSystemsTexts) {
  // One expected item: its menu, name and text, and whether it is visible and enabled.
  struct Row {
    const char* Menu;
    const char* Item;
    const char* Text;
    bool Visible;
    bool Enabled;
  };
  const Row rows[] = {
      {"pmSettings", "miUndoLastSort", "Undo last sort", true, false},
      {"pmSettings", "miSetMoveToPath", "Choose folder", true, true},
      {"pmSettings", "miGotoThisFolder", "Go to this folder", true, true},
      {"pmSettings", "miChooseColorScheme", "Choose color scheme", true, true},
      {"pmSettings", "miRemoteControlListnerOnOff", "Remote control listner on / off", true, true},
      {"pmSettings", "miAdminSplitter", "-", false, false},
      {"pmSettings", "miAddRegisterKey", "Add application to context menu", false, true},
      {"pmSettings", "miDeleteRegisterKey", "Delete application from context menu", false, true},
      {"pmSettings", "miSetEmptyDestination", "Set destinatination path is empty", true, true},
      {"pmInfoPanel", "miGuide", "Guide", true, true},
      {"pmInfoPanel", "MenuItem4", "-", true, true},
      {"pmInfoPanel", "miVersion", "Version", true, false},
      {"pmActivateRC", "pmiActivateRC", "Activate remote control at startup", true, true},
      {"pmActivateRC", "pmiDeactivateRC", "Deactivate remote control at startup", true, true},
      {"pmEnableRolldownOnStart", "pmiEnableRolldownOnStart", "Enable rolldown at startup", true,
       true},
      {"pmEnableRolldownOnStart", "pmiDisableRolldownOnStart", "Disable rolldown at startup", true,
       true},
  };
  int index = 0;
  std::string menuBefore;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Item);
    ui::PopupMenu* menu = fMenus->MenuByName(row.Menu);
    ASSERT_NE(menu, nullptr);
    // The rows of one menu are consecutive, so the index restarts at 0 when the menu changes and
    // grows by one otherwise: pmSettings rows map to items 0 to 8, pmInfoPanel rows to 0 to 2.
    index = row.Menu == menuBefore ? index + 1 : 0;
    menuBefore = row.Menu;
    ASSERT_LT(index, menu->ItemCount());
    const ui::MenuItem& item = menu->Item(index);  // in this order
    EXPECT_EQ(item.Name(), row.Item);
    EXPECT_EQ(item.Text(), row.Text);
    EXPECT_EQ(item.Visible(), row.Visible);
    EXPECT_EQ(item.Enabled(), row.Enabled);
  }
  // There is no tray menu among the main menus.
  EXPECT_EQ(fMenus->MenuByName("pmTray"), nullptr);

  // The scheme submenu: one item per scheme file, with its icon.
  ui::PopupMenu& schemes = fMenus->pmSettings().FindItem("miChooseColorScheme")->Submenu();
  // Exactly the two schemes written in SetUp.
  ASSERT_EQ(schemes.ItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const ui::MenuItem& scheme = schemes.Item(i);
    EXPECT_TRUE(scheme.Text() == "Brass" || scheme.Text() == "Night") << scheme.Text();
    // The icon pixel (2, 2) has the scheme's own colour, taken from its MenuIcon.png.
    EXPECT_EQ(scheme.GetPicture().Pixel(2, 2),
              scheme.Text() == "Brass" ? 0xFFAA7700u : 0xFF000044u);
  }

  // The start-up steps' changes.
  fMenus->SetVersionText();
  // SetVersionText is expected to add the version to the item's text.
  EXPECT_EQ(fMenus->pmInfoPanel().FindItem("miVersion")->Text(), "Version: 1.77c");
  // The three administrator items are hidden until the start-up shows them.
  fMenus->SetAdminItemsVisible(true);
  for (const char* name : {"miAdminSplitter", "miAddRegisterKey", "miDeleteRegisterKey"})
    EXPECT_TRUE(Shown(name)) << name;
}

// Tag 0 opens the menu for the play button and tags 1 to 4 for a corner; each shows a different
// set of items.
TEST_F(MainMenusTest, ThePlayButtonGetsTheSchemesAndACornerItsFolderItems) {
  for (int tag = 0; tag <= 4; ++tag) {
    SCOPED_TRACE(tag);
    // The menu keeps the tag it was opened with.
    ASSERT_TRUE(OpenMainMenu("pmSettings", tag, 200, 150));
    EXPECT_TRUE(fMenus->pmSettings().IsOpen());
    EXPECT_EQ(fMenus->pmSettings().Tag(), tag);
    EXPECT_EQ(Shown("miChooseColorScheme"), tag == 0);
    EXPECT_EQ(Shown("miGotoThisFolder"), tag != 0);
    EXPECT_EQ(Shown("miSetEmptyDestination"), tag != 0);
    EXPECT_TRUE(Shown("miSetMoveToPath"));
    // What is not shown cannot be picked.
    EXPECT_EQ(fMenus->pmSettings().TriggerItem("Night"), tag == 0);
    fMenus->pmSettings().Close();
  }
  EXPECT_EQ(AppState.sColorScheme, "Night");
  // An unknown menu name does not open anything.
  EXPECT_FALSE(OpenMainMenu("pmNothing", 0, 0, 0));
}

// Picking a scheme stores its name in the state and fills rcTopLeft with the scheme's picture.
TEST_F(MainMenusTest, ChoosingASchemeNamesItAndDressesTheWindow) {
  ASSERT_TRUE(Pick(0, "Night"));
  EXPECT_EQ(AppState.sColorScheme, "Night");
  auto* topLeft = static_cast<ui::Shape*>(Window().FindDeep("rcTopLeft"));
  EXPECT_EQ(topLeft->FillPicture().Pixel(1, 1), 0xFF000044u);
  // The scheme's name only reaches the file with the next save.
  EXPECT_FALSE(SettingsSaved());  // the name reaches the file with the next save
}

// With set 3 active, choosing a folder for each corner must write it into that corner's path in
// set 3 only, and show it in the label and the hint.
TEST_F(MainMenusTest, ChoosingAFolderForACornerBindsItInTheActiveSetOnly) {
  AppState.btSetOfPathNumber = 3;
  for (int tag = 1; tag <= 4; ++tag) {
    SCOPED_TRACE(tag);
    SetsOfPaths = {};
    // Only the top-left path of set 3 is given an old value, so tag 1 is the one case where the
    // chooser starts in a folder.
    SetsOfPaths[3].sTopLeftPath = "/old/top-left";
    std::filesystem::remove(SettingsFilePath());
    fAsked.clear();
    fAnswer = Folder("corner" + std::to_string(tag)).string();
    ASSERT_TRUE(Pick(tag, "miSetMoveToPath"));

    // The chooser starts in the corner's folder.
    const std::string start = tag == 1 ? "/old/top-left" : "";
    // The chooser is asked once, with the caption "Choose folder:" and the corner's current path
    // as the start.
    EXPECT_EQ(fAsked, std::vector<std::string>{"Choose folder:|" + start});
    EXPECT_EQ(GetTargetPath(Area(tag)), fAnswer);
    EXPECT_EQ(LabelText(tag), fAnswer);
    EXPECT_EQ(HintText(tag), fAnswer);
    ReloadSettings();
    // TargetPathField gives the member of a set that belongs to an area; after reloading, set 3
    // holds the answer and every other set stays empty.
    EXPECT_EQ(SetsOfPaths[3].*(TargetPathField(kAreas[tag - 1])), fAnswer);
    for (int set = 0; set < kSetsOfPathsCount; ++set) {
      if (set == 3) continue;
      for (const char* area : kAreas) EXPECT_EQ(SetsOfPaths[set].*(TargetPathField(area)), "");
    }
    EXPECT_EQ(AppState.btSetOfPathNumber, 3);
  }

  // Cancelling the chooser changes and saves nothing.
  SetTargetPath(Area(2), "/kept");
  std::filesystem::remove(SettingsFilePath());
  fAnswer.clear();
  ASSERT_TRUE(Pick(2, "miSetMoveToPath"));
  EXPECT_EQ(GetTargetPath(Area(2)), "/kept");
  EXPECT_EQ(LabelText(2), "/kept");
  EXPECT_TRUE(fOpened.empty());
  EXPECT_FALSE(SettingsSaved());
}

// For the play button the chooser starts in the main path; the answer is opened with paReset, the
// position goes back to kStartPosition, the composition is cleared, the settings are saved and
// every corner's path stays empty.
TEST_F(MainMenusTest, ChoosingAFolderForThePlayButtonOpensItFromTheStart) {
  AppState.sMainPath = Folder("before").string();
  AppState.sComposition = "/before/song.mp3";
  AppState.iCurrentTime = 123456789;
  fAnswer = Folder("after").string();
  ASSERT_TRUE(Pick(0, "miSetMoveToPath"));
  EXPECT_EQ(fAsked, std::vector<std::string>{"Choose folder:|" + Folder("before").string()});
  EXPECT_EQ(fOpened, std::vector<std::string>{fAnswer + "|2"});  // paReset
  EXPECT_EQ(AppState.sMainPath, fAnswer);
  EXPECT_EQ(AppState.iCurrentTime, kStartPosition);
  EXPECT_TRUE(AppState.sComposition.empty());
  EXPECT_TRUE(SettingsSaved());
  for (const char* area : kAreas) EXPECT_EQ(GetTargetPath(Window().FindDeep(area)), "");
}

// Corner 1 points at the main path, so going there changes nothing; corner 2 points at a missing
// folder, so it only lights up in the CannotExecute colour. Neither opens a folder, changes the
// state or saves.
TEST_F(MainMenusTest, GoToThisFolderOnTheMainPathDoesNothingAndOnAMissingFolderOnlyGlows) {
  const std::string main = Folder("main").string();
  AppState.sMainPath = main;
  AppState.sComposition = "/main/song.mp3";
  AppState.iCurrentTime = 55555555;
  SetTargetPath(Area(1), main);
  SetTargetPath(Area(2), (Folder() / "gone").string());

  ASSERT_TRUE(Pick(1, "miGotoThisFolder"));
  ASSERT_TRUE(Pick(2, "miGotoThisFolder"));
  EXPECT_FALSE(Glowing(1));
  ASSERT_TRUE(Glowing(2));
  EXPECT_EQ(Area(2)->FindEffect(TCC::geLighter)->GlowColor(), kCannotExecute);
  EXPECT_EQ(AppState.sMainPath, main);
  EXPECT_EQ(AppState.sComposition, "/main/song.mp3");
  EXPECT_EQ(AppState.iCurrentTime, 55555555);
  EXPECT_FALSE(SettingsSaved());
  EXPECT_TRUE(fOpened.empty());
  // The glow goes out by itself after two seconds.
  EXPECT_TRUE(WaitUntil([&] { return !Glowing(2); }, 5000));
}

// An existing corner folder is opened with paRemember and the position goes back to
// kStartPosition, with no glow.
TEST_F(MainMenusTest, GoToThisFolderOpensAnExistingCornerFolder) {
  AppState.sMainPath = Folder("main").string();
  AppState.iCurrentTime = 55555555;
  const std::string corner = Folder("sorted").string();
  SetTargetPath(Area(4), corner);
  ASSERT_TRUE(Pick(4, "miGotoThisFolder"));
  EXPECT_EQ(fOpened, std::vector<std::string>{corner + "|1"});  // paRemember
  EXPECT_EQ(AppState.iCurrentTime, kStartPosition);
  EXPECT_FALSE(Glowing(4));
}

// All four corners are bound first, so the test can see that only the picked corner is cleared.
TEST_F(MainMenusTest, SetDestinationEmptyClearsTheCornerAndFromThePlayButtonOnlySaves) {
  for (int tag = 1; tag <= 4; ++tag) SetTargetPath(Area(tag), "/sorted/" + std::to_string(tag));

  // From the play button the item is hidden; a click that reaches it anyway only saves.
  fMenus->pmSettings().SetTag(0);
  // The click is called directly with tag 0, because the item is hidden for the play button.
  fMenus->miSetEmptyDestinationClick();
  EXPECT_TRUE(SettingsSaved());
  ReloadSettings();
  for (int tag = 1; tag <= 4; ++tag)
    EXPECT_EQ(GetTargetPath(Area(tag)), "/sorted/" + std::to_string(tag));

  // Corner 3 is cleared in the area and its label, and the cleared path is saved, as the reload
  // shows; corner 4 keeps its path.
  ASSERT_TRUE(Pick(3, "miSetEmptyDestination"));
  EXPECT_EQ(GetTargetPath(Area(3)), "");
  EXPECT_EQ(LabelText(3), "");
  ReloadSettings();
  EXPECT_EQ(GetTargetPath(Area(3)), "");
  EXPECT_EQ(GetTargetPath(Area(4)), "/sorted/4");
}

// Each item changes one start-up switch, and the settings file holds the new value afterwards.
TEST_F(MainMenusTest, TheStartUpSwitchesOnlyChangeTheSavedValue) {
  struct Case {
    const char* Menu;
    const char* Item;
    // True when the item changes bEnableRCOnStart, false when it changes bEnableRolldownOnStart.
    bool TheRC;  // which switch the item changes
    bool Value;
  };
  const Case cases[] = {
      {"pmActivateRC", "pmiActivateRC", true, true},
      {"pmActivateRC", "pmiDeactivateRC", true, false},
      {"pmEnableRolldownOnStart", "pmiEnableRolldownOnStart", false, true},
      {"pmEnableRolldownOnStart", "pmiDisableRolldownOnStart", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item);
    // Both switches start at the opposite of the value the item sets, so only the item that would
    // change its switch is enabled.
    AppState.bEnableRCOnStart = AppState.bEnableRolldownOnStart = !c.Value;
    AppState.bAppVisible = true;
    // Opened by a right click, only the item that changes the switch can be picked.
    ASSERT_TRUE(OpenMainMenu(c.Menu, 0, 10, 10));
    ui::PopupMenu& menu = *fMenus->MenuByName(c.Menu);
    for (int i = 0; i < menu.ItemCount(); ++i)
      EXPECT_EQ(menu.Item(i).Enabled(), menu.Item(i).Name() == std::string(c.Item))
          << menu.Item(i).Name();
    ASSERT_TRUE(menu.TriggerItem(c.Item));
    EXPECT_EQ(c.TheRC ? AppState.bEnableRCOnStart : AppState.bEnableRolldownOnStart, c.Value);
    // The other switch keeps the value it started with.
    EXPECT_EQ(c.TheRC ? AppState.bEnableRolldownOnStart : AppState.bEnableRCOnStart, !c.Value);
    // Picking a start-up switch does not hide or show the application.
    EXPECT_TRUE(AppState.bAppVisible);
    ReloadSettings();
    EXPECT_EQ(c.TheRC ? AppState.bEnableRCOnStart : AppState.bEnableRolldownOnStart, c.Value);
  }
}

// Items whose work is done elsewhere only call their hooks, in the order picked; the last part
// removes the menus together with their component.
TEST_F(MainMenusTest, ItemsServedElsewhereCallTheirHooksAndTheMenusGoWithTheWindow) {
  std::vector<std::string> called;
  TMainMenuHooks& hooks = MainMenuHooks();
  hooks.RemoteControlListnerOnOff = [&] { called.push_back("rc"); };
  hooks.Guide = [&] { called.push_back("guide"); };
  hooks.Version = [&] { called.push_back("version"); };
  hooks.AddRegisterKey = [&] { called.push_back("add"); };
  EXPECT_TRUE(Pick(0, "miRemoteControlListnerOnOff"));
  // A hidden item is refused and its hook is not called.
  EXPECT_FALSE(Pick(0, "miAddRegisterKey"));  // hidden until the start-up allows it
  fMenus->SetAdminItemsVisible(true);
  EXPECT_TRUE(Pick(0, "miAddRegisterKey"));
  ASSERT_TRUE(OpenMainMenu("pmInfoPanel", 0, 10, 10));
  EXPECT_TRUE(fMenus->pmInfoPanel().TriggerItem("miGuide"));
  // The version item stays disabled until SetVersionEnabled(true).
  EXPECT_FALSE(fMenus->pmInfoPanel().TriggerItem("miVersion"));  // disabled: no newer version
  fMenus->SetVersionEnabled(true);
  EXPECT_TRUE(fMenus->pmInfoPanel().TriggerItem("miVersion"));
  EXPECT_EQ(called, (std::vector<std::string>{"rc", "add", "guide", "version"}));

  // "Undo last sort" can be picked, from the play button and from a corner, only while its
  // hook reports a sort to undo.
  hooks.UndoLastSort = [&] { called.push_back("undo"); };
  bool canUndo = false;
  hooks.CanUndoLastSort = [&canUndo] { return canUndo; };
  called.clear();
  // Tags 0 and 2, each with canUndo false and then true, accept the item only when canUndo is
  // true, so the hook runs twice.
  for (int tag : {0, 2}) {
    for (bool can : {false, true}) {
      canUndo = can;
      EXPECT_EQ(Pick(tag, "miUndoLastSort"), can) << tag;
      fMenus->pmSettings().Close();
    }
  }
  EXPECT_EQ(called, (std::vector<std::string>{"undo", "undo"}));
  // With the hooks cleared, the guide item is disabled and picking it calls nothing.
  hooks = {};
  // Without a guide the item cannot be picked.
  const size_t calls = called.size();
  ASSERT_TRUE(OpenMainMenu("pmInfoPanel", 0, 10, 10));
  EXPECT_FALSE(fMenus->pmInfoPanel().FindItem("miGuide")->Enabled());
  EXPECT_FALSE(fMenus->pmInfoPanel().TriggerItem("miGuide"));
  EXPECT_EQ(called.size(), calls);

  // Removing the component (as destroying the window does) removes the menus.
  fMenus->pmSettings().Close();
  // RemoveComponent hands back the component and reset destroys it; afterwards Instance() is null
  // and no menu can be opened.
  Window().RemoveComponent(*fMenus).reset();
  fMenus = nullptr;
  EXPECT_EQ(TMainMenus::Instance(), nullptr);
  EXPECT_FALSE(OpenMainMenu("pmSettings", 0, 0, 0));
  // Created again because TearDown closes menus through fMenus.
  fMenus = &TMainMenus::Create(Window());  // for TearDown
}

}  // namespace
}  // namespace tunesorter
