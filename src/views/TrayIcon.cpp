/*
 * Owns the single tray icon for the lifetime between CreateTrayIcon and FreeTrayIcon, and connects
 * it to the hint handler, the roll-down hooks and the colour scheme's menu icon.
 */
#include "views/TrayIcon.h"

#include <memory>
#include <optional>

#include "app/AppState.h"
#include "interaction/EventProcedures.h"
#include "interaction/MouseHandlers.h"
#include "playback/RefreshTitleThread.h"
#include "views/ColorSchemeMenu.h"

namespace tunesorter {

namespace {

std::unique_ptr<ui::TrayIcon> gTrayIcon;

// Rolling down hides the windows only while a tray shows the icon, which brings them back.
void HideOnRollDownWhileInTray() {
  // The first hook reports whether the icon is visible in an available system tray; the other two
  // minimise and restore a window.
  SetRollDownHooks({[] { return gTrayIcon && gTrayIcon->Visible() &&
                                ui::TrayIcon::IsSystemTrayAvailable(); },
                    [](ui::Form& AWindow) { AWindow.Minimize(); },
                    [](ui::Form& AWindow) { AWindow.Restore(); }});
}

}  // namespace

void CreateTrayIcon() {
  // A second call keeps the existing icon.
  if (gTrayIcon) return;
  gTrayIcon = std::make_unique<ui::TrayIcon>();
  gTrayIcon->SetHint(kTrayIconHint);
  SetTrayIconScheme(AppState.sColorScheme);
  gTrayIcon->OnMouseDown = IconMouseDown;
  gTrayIcon->SetVisible(true);
  SetTrayHintHandler([](const std::string& AHint) {
    if (gTrayIcon) gTrayIcon->SetHint(AHint);
  });
  HideOnRollDownWhileInTray();
}

void FreeTrayIcon() {
  // The handler is detached and the roll-down reset before the icon is freed, so neither is left
  // pointing at it.
  SetTrayHintHandler(nullptr);
  MinimiseOnRollDown();
  gTrayIcon.reset();
}

ui::TrayIcon* TrayIcon() {
  return gTrayIcon.get();
}

void SetTrayIconScheme(const std::string& ASchemeName) {
  if (!gTrayIcon) return;
  const std::optional<ui::Picture> icon = TColorSchemeMenu::LoadMenuIcon(ASchemeName);
  // A scheme without a menu icon gets an empty picture.
  gTrayIcon->SetPicture(icon ? *icon : ui::Picture());
}

}  // namespace tunesorter
