/*
 * Pure rules find the taskbar's edge by comparing the screen with its available area, place a menu
 * window against that edge, and size the width from the longest item text. TPopupMenuForm builds
 * one TItemRectangle per item, each with a label and, except for separators, an inner glow lit on
 * hover. At each opening PrepareShow dresses the items in the look and sets the width, and
 * FormShow then stacks the visible items, sets the height and positions the window; both rely on
 * the items added beforehand by AddItem.
 */
#include "views/PopupMenuForm.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Effect.h"
#include "platform/ui/Screen.h"

namespace tunesorter {

namespace {

constexpr float kItemX = 2;
constexpr float kLabelX = 4;
constexpr float kLabelHeight = 17;

// The number of characters of a UTF-8 text.
int CharacterCount(const std::string& AText) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "né", three bytes,
  // counts as two characters.
  return static_cast<int>(std::count_if(AText.begin(), AText.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

std::string Trimmed(const std::string& AText) {
  const auto first = AText.find_first_not_of(" \t");
  // A text made only of blanks and tabs gives an empty string.
  if (first == std::string::npos) return {};
  return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// --- rules ------------------------------------------------------------------------------------

TTaskbar TaskbarOf(const ui::RectF& AScreen, const ui::RectF& AAvailable) {
  // Edges are tried in the order bottom, top, left, right, and the first that differs wins; for a
  // 1080-high screen whose available area ends at 1040 the taskbar is at the bottom, spanning 1040
  // to 1080.
  if (AAvailable.Bottom < AScreen.Bottom)
    return {TTaskbarEdge::Bottom, {AScreen.Left, AAvailable.Bottom, AScreen.Right, AScreen.Bottom}};
  if (AAvailable.Top > AScreen.Top)
    return {TTaskbarEdge::Top, {AScreen.Left, AScreen.Top, AScreen.Right, AAvailable.Top}};
  if (AAvailable.Left > AScreen.Left)
    return {TTaskbarEdge::Left, {AScreen.Left, AScreen.Top, AAvailable.Left, AScreen.Bottom}};
  if (AAvailable.Right < AScreen.Right)
    return {TTaskbarEdge::Right, {AAvailable.Right, AScreen.Top, AScreen.Right, AScreen.Bottom}};
  // No smaller side gives edge None with a default rectangle.
  return {};
}

TMenuPlace PlaceMenu(const TTaskbar& ATaskbar, const ui::RectF& AScreen, int AX, int AY,
                     int AWidth, int AHeight) {
  const int barLeft = ui::Nearest(ATaskbar.Rect.Left);
  const int barTop = ui::Nearest(ATaskbar.Rect.Top);
  const int barRight = ui::Nearest(ATaskbar.Rect.Right);
  const int barBottom = ui::Nearest(ATaskbar.Rect.Bottom);
  switch (ATaskbar.Edge) {
    case TTaskbarEdge::Left:
      return {std::max(AX, barRight), AY + AHeight > barBottom ? barBottom - AHeight : AY};
    case TTaskbarEdge::Top:
      return {AX - AWidth, std::max(AY, barBottom)};
    case TTaskbarEdge::Right:
      return {std::min(AX, barLeft) - AWidth, AY + AHeight > barBottom ? barBottom - AHeight : AY};
    case TTaskbarEdge::Bottom:
      // With AX 500, AY 1030, a 180 x 200 window and the taskbar's top at 1040, the bottom would
      // reach 1230, so the window goes to (320, 840).
      return {AX - AWidth, AY + AHeight > barTop ? barTop - AHeight : AY};
    case TTaskbarEdge::None:
      break;
  }
  const int screenLeft = ui::Nearest(AScreen.Left);
  const int screenRight = ui::Nearest(AScreen.Right);
  const int screenTop = ui::Nearest(AScreen.Top);
  const int screenBottom = ui::Nearest(AScreen.Bottom);
  // Without a taskbar the window opens left of the point unless that crosses the screen's left
  // edge: on a screen from 0 to 1920 with AX 100 and width 180 it opens at 100.
  int left = AX - AWidth < screenLeft ? AX : AX - AWidth;
  int top = AY + AHeight > screenBottom ? AY - AHeight : AY;
  // The clamp keeps the window inside the screen; a window larger than the screen ends at the
  // screen's left or top edge, since max is applied last.
  left = std::max(screenLeft, std::min(left, screenRight - AWidth));
  top = std::max(screenTop, std::min(top, screenBottom - AHeight));
  return {left, top};
}

int MenuWidth(const std::vector<std::string>& ATexts, float ACharWidth) {
  int longest = 0;
  for (const std::string& text : ATexts)
    if (text.find('_') == std::string::npos) longest = std::max(longest, CharacterCount(text));
  return longest * ui::Nearest(ACharWidth) + 50;
}

// --- TItemRectangle ---------------------------------------------------------------------------

void TItemRectangle::Dress(const TMenuLook& ALook) {
  SetFillColor(ALook.Background);
  fLabel->SetFont(ALook.Font);
  // Separators take the separator colour and have no glow to set.
  if (fSeparator) {
    fLabel->SetFontColor(ALook.Separator);
  } else {
    fLabel->SetFontColor(ALook.Text);
    // The glow is turned on only when the mouse is over the item at dressing time, and its colour
    // follows the current look.
    if (ui::Effect* glow = FindEffect(kGlowName)) {
      glow->SetGlowColor(ALook.Hover);
      glow->SetEnabled(IsMouseOver());
    }
  }
}

// --- TPopupMenuForm ---------------------------------------------------------------------------

TPopupMenuForm::TPopupMenuForm(TPopupMenuThread* AThread) : fPopupMenuThread(AThread) {
  static int counter = 0;
  // Each window gets a distinct name, numbered from 1 in creation order.
  SetName("PopupMenuForm" + std::to_string(++counter));
  SetCaption(Name());
  SetBorderStyle(ui::BorderStyle::None);
  SetTransparency(false);
  SetStayOnTop(true);
  SetToolWindow(true);
  // A provisional size: PrepareShow sets the width and FormShow the height at each opening.
  SetClientSize(kCreationWidth, 480);
}

TItemRectangle& TPopupMenuForm::AddItem(const TPopupMenuItem& AItem, const std::string& AMarker) {
  auto& rect = Add<TItemRectangle>();
  rect.SetName(AItem.Name);
  rect.fSeparator = AItem.Text == "-";
  // Rectangles take the window's creation width less 2, starting at x 2.
  rect.SetBounds(kItemX, 0, Width() - 2, rect.fSeparator ? TItemRectangle::kSeparatorHeight
                                                         : TItemRectangle::kHeight);
  rect.SetStroke(0, 0);
  rect.SetOpacity(1);
  rect.SetVisible(AItem.Visible);

  auto& label = rect.Add<ui::Label>();
  label.SetName(TItemRectangle::kLabelName);
  label.SetHitTest(false);
  label.SetOpacity(1);
  label.SetFont(fLook.Font);
  rect.fLabel = &label;
  if (rect.fSeparator) {
    // A row of "_" across the window, its line in the middle of the rectangle.
    const int count = ui::Nearest(Width() / ui::TextWidth("_", fLook.Font)) - 1;
    label.SetText(std::string(static_cast<size_t>(std::max(count, 0)), '_'));
    // Lifting the label by half the rectangle's height (7.5 for a separator) puts the underscore
    // line near the rectangle's middle.
    label.SetBounds(0, -(rect.Height() / 2), rect.Width(), kLabelHeight);
    // A separator takes no clicks or hover.
    rect.SetHitTest(false);
    rect.fMeasuredText = "-";
  } else {
    auto glow = std::make_unique<ui::Effect>(TItemRectangle::kGlowName, ui::GlowKind::Inner);
    glow->SetOpacity(1);
    glow->SetSoftness(1);
    glow->SetGlowColor(fLook.Hover);
    glow->SetEnabled(false);
    // The reference is taken before ownership moves to the rectangle; the hover handlers use it,
    // and it stays valid as long as the rectangle holds the effect.
    ui::Effect& effect = *glow;
    rect.AddComponent(std::move(glow));
    // Lit while the mouse is over the item.
    rect.OnMouseEnter = [&effect](ui::Control&) { effect.SetEnabled(true); };
    rect.OnMouseLeave = [&effect](ui::Control&) { effect.SetEnabled(false); };
    // An item with a sub-menu shows its caption, a space and the marker, as "Open >"; trimming
    // drops the space when the marker is empty.
    const std::string text =
        Trimmed(AItem.SubMenuItems.empty() ? AItem.Text : AItem.Text + " " + AMarker);
    label.SetText(text);
    // The label is centred vertically: (35 - 17) / 2 = 9.
    label.SetBounds(kLabelX, (rect.Height() - kLabelHeight) / 2, rect.Width() - kLabelX,
                    kLabelHeight);
    rect.fMeasuredText = text;
  }
  // At creation fLook is still the look of the last PrepareShow, or the default one before any
  // opening.
  rect.Dress(fLook);
  fItems.push_back(&rect);
  return rect;
}

// Searches this level only; the menu thread searches the sub-menus.
TItemRectangle* TPopupMenuForm::FindItem(const std::string& AName) const {
  for (TItemRectangle* item : fItems)
    if (item->Name() == AName) return item;
  return nullptr;
}

void TPopupMenuForm::PrepareShow(const TMenuLook& ALook) {
  // Kept so that items added later are built in the same look.
  fLook = ALook;
  SetBackgroundColor(ALook.Border);
  std::vector<std::string> texts;
  for (TItemRectangle* item : fItems) {
    item->Dress(ALook);
    texts.push_back(item->fMeasuredText);
  }
  // Only the width changes here; the height stays until FormShow.
  SetClientSize(MenuWidth(texts, ui::TextWidth("A", ALook.Font)), ui::Nearest(Height()));
}

void TPopupMenuForm::FormShow(int AX, int AY) {
  float top = 0;
  for (TItemRectangle* item : fItems) {
    // Hidden items take no space, and the stack is rebuilt at every opening, so a change of
    // visibility between openings leaves no gap.
    if (!item->Visible()) continue;
    item->SetY(top);
    top += item->Height();
  }
  // Two items and a separator give a height of 35 + 15 + 35 = 85.
  SetClientSize(ui::Nearest(Width()), ui::Nearest(top));
  const ui::RectF screen = ui::ScreenRect();
  // The taskbar is found by comparing the whole screen with the desktop's available area.
  const TMenuPlace place = PlaceMenu(TaskbarOf(screen, ui::DesktopRect()), screen, AX, AY,
                                     ui::Nearest(Width()), ui::Nearest(Height()));
  SetWindowPos(place.Left, place.Top);
}

}  // namespace tunesorter
