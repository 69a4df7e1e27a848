#pragma once
// The four popup menus of the main window and what their items do:
//   pmSettings                the play button's and the target areas' settings menu; its tag
//                             tells for whom it was opened (0 = play button, 1 = top-left,
//                             2 = top-right, 3 = bottom-left, 4 = bottom-right target area)
//   pmInfoPanel               the guide and the version
//   pmActivateRC              the remote control at start-up
//   pmEnableRolldownOnStart   the roll-down at start-up
// The menus belong to the main window (TMainMenus is one of its components) and are opened by
// the right-click handling over either window, through OpenMainMenu.
//
// Items whose work lives elsewhere (undo of a sort, remote control, context-menu entries,
// guide, update) call the procedures of MainMenuHooks(); an item without a procedure does
// nothing. Opening a folder as the main path goes through MainMenuHooks().OpenFolder, which the
// start-up connects to TControlFunctions::OpenFolder; a changed setting is written through
// MainMenuHooks().SaveSettings. pmSettings begins with "Undo last sort".
//
// Threading: main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "app/AppState.h"
#include "platform/ui/Control.h"
#include "platform/ui/PopupMenu.h"
#include "views/ColorSchemeMenu.h"

namespace tunesorter {

// The procedures of the items that other parts of the program serve.
struct TMainMenuHooks {
  using TProc = std::function<void()>;
  // Opens AFolder as the main path, with no composition and duplicate mode off.
  using TOpenFolderProc =
      std::function<void(const std::string& AFolder, TLastMainPathAction ALastMainPathAction)>;
  TOpenFolderProc OpenFolder;       // "Choose folder" (play button), "Go to this folder"
  TProc RemoteControlListnerOnOff;  // "Remote control listner on / off"
  TProc AddRegisterKey;             // "Add application to context menu"
  TProc DeleteRegisterKey;          // "Delete application from context menu"
  TProc Guide;                      // "Guide"
  TProc Version;                    // "Version: ..." (starts the update)
  TProc SaveSettings;  // writes the settings file after an item changed a stored setting
  TProc UndoLastSort;  // "Undo last sort"
  // Whether there is a sort to undo; "Undo last sort" is enabled only then (empty: never).
  std::function<bool()> CanUndoLastSort;
};
// The process-wide hooks; set them before the items are used.
TMainMenuHooks& MainMenuHooks();

class TMainMenus final : public ui::Component {
 public:
  static constexpr const char* kComponentName = "MainMenus";
  static constexpr const char* kChooseFolderCaption = "Choose folder:";
  // How long (seconds) "Go to this folder" makes a target area without folder glow.
  static constexpr uint16_t kGlowSeconds = 2;

  TMainMenus();
  ~TMainMenus() override;

  // Makes the menus a component of AMainWindow (which then owns them) and returns them. The
  // scheme submenu stays empty until BuildSchemeMenu.
  static TMainMenus& Create(ui::Control& AMainWindow);
  // The menus of the main window; none before Create or after the window has gone.
  static TMainMenus* Instance();

  ui::PopupMenu& pmSettings() { return fSettings; }
  ui::PopupMenu& pmInfoPanel() { return fInfoPanel; }
  ui::PopupMenu& pmActivateRC() { return fActivateRC; }
  ui::PopupMenu& pmEnableRolldownOnStart() { return fEnableRolldownOnStart; }
  TMenuImageList& MenuImageList() { return fMenuImageList; }
  // The menu of that name ("pmSettings", ...); none for any other name.
  ui::PopupMenu* MenuByName(const std::string& AName);

  // Fills the "Choose color scheme" submenu with one item per scheme file (replacing what it
  // held); problems are shown through AShowMessage (empty: message boxes).
  void BuildSchemeMenu(const std::function<void(const std::string&)>& AShowMessage = {});
  // miVersion's text becomes "Version: " and the program's version.
  void SetVersionText();
  // Whether miVersion can be clicked (a different version is offered).
  void SetVersionEnabled(bool AEnabled);
  // Shows or hides miAdminSplitter, miAddRegisterKey and miDeleteRegisterKey together.
  void SetAdminItemsVisible(bool AVisible);

  // Opens menu AMenu at the screen point (AX, AY). pmSettings gets ATag first. For
  // pmInfoPanel "Guide" is enabled when MainMenuHooks().Guide is set. For
  // pmActivateRC and pmEnableRolldownOnStart only the item named AEnabledItem is enabled;
  // without one, the item that changes the saved switch is. Returns false for an unknown
  // menu name.
  bool Open(const std::string& AMenu, int ATag, float AX, float AY,
            const std::string& AEnabledItem = {});

  // The item actions (what a click on the item does).
  void miSetMoveToPathClick();
  void miGotoThisFolderClick();
  void miSetEmptyDestinationClick();
  void ChooseSchemeMenuItemClick(const ui::MenuItem& AItem);
  void SetEnableRCOnStart(bool AEnable);
  void SetEnableRolldownOnStart(bool AEnable);

 private:
  void BuildMenus();
  // pmSettings is about to open: show the items that fit its tag.
  void pmSettingsPopup();
  // The target area of the active window that the settings menu was opened for; none for
  // the play button or a tag out of range.
  ui::Control* TaggedArea();

  ui::PopupMenu fSettings{"pmSettings"};
  ui::PopupMenu fInfoPanel{"pmInfoPanel"};
  ui::PopupMenu fActivateRC{"pmActivateRC"};
  ui::PopupMenu fEnableRolldownOnStart{"pmEnableRolldownOnStart"};
  TMenuImageList fMenuImageList;
};

// The name under which the right-click handling asks for the tray menu.
inline constexpr const char* kTrayMenuName = "TrayMenu";

// Opens a menu of the main window (see TMainMenus::Open), or the tray menu at (AX, AY) for
// kTrayMenuName; false when there are no menus, no tray menu or the name is unknown. The
// right-click handling's way in.
bool OpenMainMenu(const std::string& AMenu, int ATag, float AX, float AY,
                  const std::string& AEnabledItem = {});

}  // namespace tunesorter
