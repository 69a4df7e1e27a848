#pragma once
// The player's icon in the desktop's notification area (a StatusNotifierItem or an XEmbed
// tray, through QSystemTrayIcon): a picture, a hint (tool tip) and the mouse buttons that
// reach it. A left click and a right click are reported as mouse-downs of those buttons.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Picture.h"
#include "platform/ui/Types.h"

namespace tunesorter::ui {

class TrayIcon {
 public:
  // The longest hint shown, in characters.
  static constexpr int kMaxHintLength = 127;

  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Whether the desktop offers a notification area now.
  static bool IsSystemTrayAvailable();

  // Adds the icon to the notification area (true) or removes it (false).
  void SetVisible(bool AVisible);
  bool Visible() const;
  // The hint shown over the icon: at most the first kMaxHintLength characters of AHint
  // (a character outside the basic plane counts as two, as the tray's own limit does). An
  // empty hint shows none.
  void SetHint(const std::string& AHint);
  // The hint as shown.
  std::string Hint() const;
  // The icon's picture; an empty picture shows a plain round icon of the program's own.
  void SetPicture(const Picture& APicture);

  // A mouse button went down on the icon.
  std::function<void(MouseButton AButton)> OnMouseDown;

  // The icon's rectangle on the screen, empty while the tray does not say.
  RectF Geometry() const;

  // Tests: acts as a click of AButton on the icon does.
  void Click(MouseButton AButton);

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

// The hint text cut to at most AMaxLength characters (UTF-16 units, a pair never split).
std::string CutHint(const std::string& AHint, int AMaxLength = TrayIcon::kMaxHintLength);

}  // namespace tunesorter::ui
