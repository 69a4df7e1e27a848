/*
 * Builds the main window's four popup menus once at construction and records the object as the
 * process-wide instance that OpenMainMenu uses. Open sets pmSettings' tag before the menu pops up;
 * the popup handler and the item actions then read that tag to tell the play button (0) from
 * target areas 1 to 4. Items either call a MainMenuHooks() procedure or change AppState and target
 * paths directly. Item actions that change a stored setting end with the SaveSettings hook. The
 * scheme submenu stays empty until BuildSchemeMenu fills it.
 */
#include "views/MainMenus.h"

#include <memory>

#include "app/AppState.h"
#include "interaction/ControlsCollection.h"
#include "interaction/TargetPaths.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "playback/StringFunctions.h"
#include "views/ColorScheme.h"
#include "views/GlowingThread.h"
#include "views/MenuLook.h"
#include "views/TrayIcon.h"
#include "views/TrayMenu.h"

namespace tunesorter {

namespace {

// The last TMainMenus constructed; the destructor clears it only while it still points at that
// object.
TMainMenus* gInstance = nullptr;

// An empty procedure is skipped, so an item whose hook was never set does nothing when clicked.
void RunHook(const TMainMenuHooks::TProc& AProc) {
  if (AProc) AProc();
}

}  // namespace

// A function-local static is made on the first call, and every later caller gets the same object.
TMainMenuHooks& MainMenuHooks() {
  static TMainMenuHooks hooks;
  return hooks;
}

// The menus are complete before the object becomes visible through Instance().
TMainMenus::TMainMenus() : ui::Component(kComponentName) {
  BuildMenus();
  gInstance = this;
}

TMainMenus::~TMainMenus() {
  // The check keeps an older object's destruction from clearing the pointer to a newer one.
  if (gInstance == this) gInstance = nullptr;
}

// The window takes the unique_ptr. The returned reference is to the object the window now holds.
TMainMenus& TMainMenus::Create(ui::Control& AMainWindow) {
  auto menus = std::make_unique<TMainMenus>();
  TMainMenus& result = *menus;
  AMainWindow.AddComponent(std::move(menus));
  return result;
}

TMainMenus* TMainMenus::Instance() {
  return gInstance;
}

void TMainMenus::BuildMenus() {
  // The item starts disabled. Each time pmSettings pops up, pmSettingsPopup enables it again if
  // CanUndoLastSort allows.
  fSettings
      .AddItem("miUndoLastSort", "Undo last sort",
               [](ui::MenuItem&) { RunHook(MainMenuHooks().UndoLastSort); })
      .SetEnabled(false);
  fSettings.AddItem("miSetMoveToPath", "Choose folder",
                    [this](ui::MenuItem&) { miSetMoveToPathClick(); });
  fSettings.AddItem("miGotoThisFolder", "Go to this folder",
                    [this](ui::MenuItem&) { miGotoThisFolderClick(); });
  // Submenu() creates the submenu empty. BuildSchemeMenu later looks the item up by this name and
  // fills it.
  fSettings.AddItem("miChooseColorScheme", "Choose color scheme").Submenu();
  fSettings.AddItem("miRemoteControlListnerOnOff", "Remote control listner on / off",
                    [](ui::MenuItem&) { RunHook(MainMenuHooks().RemoteControlListnerOnOff); });
  // The splitter and the two context-menu items start hidden and disabled until
  // SetAdminItemsVisible(true) turns all three on.
  ui::MenuItem& splitter = fSettings.AddSeparator("miAdminSplitter");
  splitter.SetVisible(false);
  splitter.SetEnabled(false);
  fSettings
      .AddItem("miAddRegisterKey", "Add application to context menu",
               [](ui::MenuItem&) { RunHook(MainMenuHooks().AddRegisterKey); })
      .SetVisible(false);
  fSettings
      .AddItem("miDeleteRegisterKey", "Delete application from context menu",
               [](ui::MenuItem&) { RunHook(MainMenuHooks().DeleteRegisterKey); })
      .SetVisible(false);
  fSettings.AddItem("miSetEmptyDestination", "Set destinatination path is empty",
                    [this](ui::MenuItem&) { miSetEmptyDestinationClick(); });
  // The popup handler runs as the menu opens, after Open has stored the tag it reads.
  fSettings.SetOnPopup([this](ui::PopupMenu&) { pmSettingsPopup(); });

  fInfoPanel.AddItem("miGuide", "Guide", [](ui::MenuItem&) { RunHook(MainMenuHooks().Guide); });
  fInfoPanel.AddSeparator("MenuItem4");
  fInfoPanel
      .AddItem("miVersion", "Version", [](ui::MenuItem&) { RunHook(MainMenuHooks().Version); })
      .SetEnabled(false);

  fActivateRC.AddItem("pmiActivateRC", "Activate remote control at startup",
                      [this](ui::MenuItem&) { SetEnableRCOnStart(true); });
  fActivateRC.AddItem("pmiDeactivateRC", "Deactivate remote control at startup",
                      [this](ui::MenuItem&) { SetEnableRCOnStart(false); });

  fEnableRolldownOnStart.AddItem("pmiEnableRolldownOnStart", "Enable rolldown at startup",
                                 [this](ui::MenuItem&) { SetEnableRolldownOnStart(true); });
  fEnableRolldownOnStart.AddItem("pmiDisableRolldownOnStart", "Disable rolldown at startup",
                                 [this](ui::MenuItem&) { SetEnableRolldownOnStart(false); });
}

// This is a linear search over the four menus. A name that matches none gives nullptr, which Open
// treats as an unknown menu.
ui::PopupMenu* TMainMenus::MenuByName(const std::string& AName) {
  for (ui::PopupMenu* menu : {&fSettings, &fInfoPanel, &fActivateRC, &fEnableRolldownOnStart})
    if (menu->Name() == AName) return menu;
  return nullptr;
}

void TMainMenus::BuildSchemeMenu(const std::function<void(const std::string&)>& AShowMessage) {
  ui::PopupMenu& schemes = fSettings.FindItem("miChooseColorScheme")->Submenu();
  // Both the items and the image list are cleared first, so a rebuild replaces the old entries
  // instead of adding to them. Image indices also start again from the new list.
  schemes.ClearItems();
  fMenuImageList.Clear();
  // When the caller passes an empty function, problems are shown in message boxes instead.
  const auto show =
      AShowMessage ? AShowMessage : [](const std::string& AText) { ShowMessage(AText); };
  for (const TSchemeMenuItem& scheme : TColorSchemeMenu::Build(fMenuImageList, show)) {
    // Each item stores the scheme's tag string and image index. ChooseSchemeMenuItemClick rebuilds
    // the TSchemeMenuItem from these fields and the item text.
    ui::MenuItem& item = schemes.AddItem(scheme.Text, scheme.Text, [this](ui::MenuItem& AItem) {
      ChooseSchemeMenuItemClick(AItem);
    });
    item.SetTagString(scheme.TagString);
    item.SetTag(scheme.ImageIndex);
    item.SetPicture(fMenuImageList.Picture(scheme.ImageIndex));
  }
}

void TMainMenus::SetVersionText() {
  fInfoPanel.FindItem("miVersion")->SetText(std::string("Version: ") + kVersion);
}

void TMainMenus::SetVersionEnabled(bool AEnabled) {
  fInfoPanel.FindItem("miVersion")->SetEnabled(AEnabled);
}

void TMainMenus::SetAdminItemsVisible(bool AVisible) {
  // The three admin entries change together, and their visible and enabled states always match.
  for (const char* name : {"miAdminSplitter", "miAddRegisterKey", "miDeleteRegisterKey"}) {
    ui::MenuItem* item = fSettings.FindItem(name);
    item->SetVisible(AVisible);
    item->SetEnabled(AVisible);
  }
}

bool TMainMenus::Open(const std::string& AMenu, int ATag, float AX, float AY,
                      const std::string& AEnabledItem) {
  ui::PopupMenu* menu = MenuByName(AMenu);
  if (menu == nullptr) return false;
  // Only pmSettings keeps ATag; the other menus ignore it.
  if (menu == &fSettings) fSettings.SetTag(ATag);
  // The guide can be opened once the program has one.
  if (menu == &fInfoPanel) fInfoPanel.FindItem("miGuide")->SetEnabled(bool(MainMenuHooks().Guide));
  // Example: with AEnabledItem empty and bEnableRCOnStart true, only pmiDeactivateRC is clickable,
  // so the menu offers just the change from the saved state.
  if (menu == &fActivateRC || menu == &fEnableRolldownOnStart) {
    std::string enabled = AEnabledItem;
    if (enabled.empty() && menu == &fActivateRC)
      enabled = AppState.bEnableRCOnStart ? "pmiDeactivateRC" : "pmiActivateRC";
    // This is reached with an empty name only for the roll-down menu, because the remote-control
    // case was filled just above.
    if (enabled.empty())
      enabled = AppState.bEnableRolldownOnStart ? "pmiDisableRolldownOnStart"
                                                : "pmiEnableRolldownOnStart";
    // Every item except the named one is disabled. A name that matches no item leaves all of them
    // disabled.
    for (int i = 0; i < menu->ItemCount(); ++i)
      menu->Item(i).SetEnabled(menu->Item(i).Name() == enabled);
  }
  // The style is set right before each popup, so a scheme chosen since the last opening already
  // applies.
  ui::SetMenuStyle(MenuStyleOf(MenuLookOfScheme()));  // the active scheme's look
  menu->Popup(AX, AY);
  return true;
}

void TMainMenus::pmSettingsPopup() {
  // Tag 0 means the play button. In that case the folder items are hidden and the scheme choice is
  // shown; any other tag reverses this.
  const bool forArea = fSettings.Tag() != 0;
  fSettings.FindItem("miGotoThisFolder")->SetVisible(forArea);
  fSettings.FindItem("miSetEmptyDestination")->SetVisible(forArea);
  fSettings.FindItem("miChooseColorScheme")->SetVisible(!forArea);
  const auto& canUndo = MainMenuHooks().CanUndoLastSort;
  // CanUndoLastSort is asked on every popup. An empty function counts as "nothing to undo".
  fSettings.FindItem("miUndoLastSort")->SetEnabled(canUndo && canUndo());
}

ui::Control* TMainMenus::TaggedArea() {
  const int tag = fSettings.Tag();
  // Tags 1 to 4 map to blocks 2 to 5; for example, tag 3 gives block 4, the bottom-left area.
  if (tag < 1 || tag > 4) return nullptr;
  return TControlsCollection::BlockControl(tag + 1);  // blocks 2 to 5 are the target areas
}

void TMainMenus::miSetMoveToPathClick() {
  const int tag = fSettings.Tag();
  ui::Control* area = TaggedArea();
  // A non-zero tag without an area (out of range, or no such block) ends the action silently.
  if (tag != 0 && area == nullptr) return;
  // The folder dialog starts at the current main path for the play button, or at the area's
  // current target path.
  const std::string start = tag == 0 ? AppState.sMainPath : GetTargetPath(area);
  const std::string chosen = ui::ChooseFolder(kChooseFolderCaption, start);
  // An empty result changes nothing and saves nothing.
  if (chosen.empty()) return;
  if (tag == 0) {
    // The path is stored before the blank check. A whitespace-only path returns here without
    // opening a folder or saving settings.
    AppState.sMainPath = chosen;
    if (TStringFunctions::Trim(chosen).empty()) return;
    // Playback restarts from the start position with no current composition before the new folder
    // is opened with paReset.
    AppState.iCurrentTime = kStartPosition;
    AppState.sComposition.clear();
    if (MainMenuHooks().OpenFolder) MainMenuHooks().OpenFolder(chosen, paReset);
  } else {
    SetTargetPath(area, chosen);
  }
  // This is reached after either branch, so both the main path and a target path are written at
  // once.
  RunHook(MainMenuHooks().SaveSettings);
}

void TMainMenus::miGotoThisFolderClick() {
  ui::Control* area = TaggedArea();
  if (area == nullptr) return;
  const std::string path = GetTargetPath(area);
  // If the area already points at the main path, nothing happens: no reopen and no glow.
  if (path == AppState.sMainPath) return;
  // An existing folder opens with paRemember. An empty or missing path instead makes the area glow
  // in the cannot-execute colour for kGlowSeconds.
  if (!path.empty() && DirectoryExists(path)) {
    AppState.iCurrentTime = kStartPosition;
    AppState.sComposition.clear();
    if (MainMenuHooks().OpenFolder) MainMenuHooks().OpenFolder(path, paRemember);
  } else {
    StartGlow(area, CannotExecuteColor(), kGlowSeconds);
  }
}

void TMainMenus::miSetEmptyDestinationClick() {
  // If there is no tagged area, nothing is cleared, but settings are still saved.
  if (ui::Control* area = TaggedArea()) SetTargetPath(area, "");
  RunHook(MainMenuHooks().SaveSettings);
}

void TMainMenus::ChooseSchemeMenuItemClick(const ui::MenuItem& AItem) {
  const TSchemeMenuItem scheme{AItem.Text(), AItem.TagString(), AItem.Tag()};
  // Choose reports the chosen scheme name through the callback into AppState. The tray icon then
  // follows that stored name.
  TColorSchemeMenu::Choose(scheme, *TControlsCollection::ActiveForm(),
                           [](const std::string& AName) { AppState.sColorScheme = AName; });
  SetTrayIconScheme(AppState.sColorScheme);
}

void TMainMenus::SetEnableRCOnStart(bool AEnable) {
  // Each start-up switch is saved as soon as it is clicked.
  AppState.bEnableRCOnStart = AEnable;
  RunHook(MainMenuHooks().SaveSettings);
}

void TMainMenus::SetEnableRolldownOnStart(bool AEnable) {
  AppState.bEnableRolldownOnStart = AEnable;
  RunHook(MainMenuHooks().SaveSettings);
}

bool OpenMainMenu(const std::string& AMenu, int ATag, float AX, float AY,
                  const std::string& AEnabledItem) {
  // The tray menu is handled before the instance lookup, so it opens even when no TMainMenus
  // exists.
  if (AMenu == kTrayMenuName) {
    if (TrayMenu() == nullptr) return false;
    OpenTrayMenu(ui::Nearest(AX), ui::Nearest(AY));
    return true;
  }
  TMainMenus* menus = TMainMenus::Instance();
  // The result is false when there is no instance, or when Open does not know the menu name.
  return menus != nullptr && menus->Open(AMenu, ATag, AX, AY, AEnabledItem);
}

}  // namespace tunesorter
