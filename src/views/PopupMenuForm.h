#pragma once
// One level of the threaded popup menu on the screen: a borderless window (TPopupMenuForm)
// filled with one rectangle per item (TItemRectangle), and the rules that size and place it.
//
// Threading: the window and its rectangles are made, shown, hidden and clicked on the main
// thread only. The rules are pure functions.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "views/MenuLook.h"
#include "views/PopupMenuItem.h"

namespace tunesorter {

class TPopupMenuThread;

// --- rules ----------------------------------------------------------------------------------

// The edge of the screen that the taskbar (a panel) takes, told by where the screen's
// available area is smaller than the whole screen.
enum class TTaskbarEdge { None, Left, Top, Right, Bottom };
struct TTaskbar {
  TTaskbarEdge Edge = TTaskbarEdge::None;
  ui::RectF Rect;  // the panel's rectangle on the screen
};
TTaskbar TaskbarOf(const ui::RectF& AScreen, const ui::RectF& AAvailable);

// Where a menu window of AWidth x AHeight opened at the screen point (AX, AY) goes:
//   left taskbar:   Left = AX, not left of the taskbar's right edge; Top = AY, moved up to end
//                   at the taskbar's bottom when it would reach below it;
//   top taskbar:    Left = AX - AWidth; Top = AY, not above the taskbar's bottom edge;
//   right taskbar:  Left = min(AX, taskbar left) - AWidth; Top as for the left taskbar;
//   bottom taskbar: Left = AX - AWidth; Top = AY, or the taskbar's top - AHeight when the
//                   window would overlap the taskbar.
// Without a taskbar the window opens to the left of the point and above it when it would not
// fit below, and stays inside AScreen.
struct TMenuPlace {
  int Left = 0;
  int Top = 0;
  bool operator==(const TMenuPlace&) const = default;
};
TMenuPlace PlaceMenu(const TTaskbar& ATaskbar, const ui::RectF& AScreen, int AX, int AY,
                    int AWidth, int AHeight);

// The width of a menu window: the greatest length in characters of the item texts that hold
// no "_", times the rounded width of "A", plus 50.
int MenuWidth(const std::vector<std::string>& ATexts, float ACharWidth);

// --- controls -------------------------------------------------------------------------------

// The rectangle of one item: its label, the item's action and the sub-menu it opens.
class TItemRectangle final : public ui::Rectangle {
 public:
  static constexpr float kHeight = 35;
  static constexpr float kSeparatorHeight = 15;
  static constexpr const char* kLabelName = "lblButtonText";
  static constexpr const char* kGlowName = "InnerGlowEffect";

  // The sub-menu's thread when the item has a sub-menu.
  TPopupMenuThread* fPopupMenuThread = nullptr;
  // The item's action; empty for separators and sub-menu items.
  std::function<void()> fPopupItemEventProcessor;
  bool fSeparator = false;
  // The text the width rule counts: the caption with the sub-menu marker; "-" for a separator.
  std::string fMeasuredText;

  ui::Label& Label() const { return *fLabel; }
  // Puts on the colours and the font of ALook.
  void Dress(const TMenuLook& ALook);

 private:
  friend class TPopupMenuForm;
  ui::Label* fLabel = nullptr;
};

class TPopupMenuForm final : public ui::Form {
 public:
  // The width of a new window, which the item rectangles take at their creation.
  static constexpr int kCreationWidth = 640;

  explicit TPopupMenuForm(TPopupMenuThread* AThread);

  TPopupMenuThread* fPopupMenuThread;

  // Adds the rectangle of AItem (visible as AItem.Visible) and returns it. AMarker follows the
  // caption of an item with a sub-menu.
  TItemRectangle& AddItem(const TPopupMenuItem& AItem, const std::string& AMarker);
  const std::vector<TItemRectangle*>& Items() const { return fItems; }
  TItemRectangle* FindItem(const std::string& AName) const;

  // Sets the width by the width rule, dressed in ALook.
  void PrepareShow(const TMenuLook& ALook);
  // The show handler: stacks the visible items from the top without gaps, sets the height
  // to their total and places the window by the taskbar at the open point (AX, AY).
  void FormShow(int AX, int AY);

 private:
  std::vector<TItemRectangle*> fItems;
  TMenuLook fLook;
};

}  // namespace tunesorter
