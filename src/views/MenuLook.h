#pragma once
// The look that the player's menus and hint windows take from the active colour scheme: a
// background that sets off the scheme's font colour, the font colour for the text, the focus
// colour blended in for the item under the mouse, and the blank colour for borders and
// separators.
//
// Threading: pure functions; MenuLookOfScheme reads the scheme colours (any thread).

#include "platform/ui/PopupMenu.h"
#include "platform/ui/Text.h"
#include "platform/ui/Types.h"
#include "views/SchemeFile.h"

namespace tunesorter {

struct TMenuLook {
  ui::Color Background = 0xFFF8F8F8;
  ui::Color Text = 0xFF000000;
  ui::Color DisabledText = 0xFF808080;
  ui::Color Hover = 0xFFE3E3E3;
  ui::Color Separator = 0xFFDCDCDC;
  ui::Color Border = 0xFFDCDCDC;
  ui::Font Font{{}, 10, false};
  bool operator==(const TMenuLook&) const = default;
};

// AFrom mixed with ATo: AWeight 0 gives AFrom, 1 gives ATo; the result is opaque.
ui::Color BlendColor(ui::Color AFrom, ui::Color ATo, float AWeight);
// Whether a colour is light (its perceived brightness above the middle).
bool IsLightColor(ui::Color AColor);

// The look of the scheme colours AColors. A scheme without colours (all 0) gives the plain
// light look of TMenuLook's defaults.
TMenuLook MenuLookOf(const TSchemeColors& AColors);
// The look of the active scheme.
TMenuLook MenuLookOfScheme();
// The toolkit's menus in ALook: the item under the mouse in its hover colour.
ui::MenuStyle MenuStyleOf(const TMenuLook& ALook);

}  // namespace tunesorter
