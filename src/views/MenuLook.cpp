/*
 * Derives the menus' colours from the scheme's font, blank and focus colours. It blends colour
 * channels and judges brightness by weighted channel sums. MenuLookOf picks a dark or light ground
 * from the font's brightness, and MenuStyleOf copies the look into the toolkit's menu style.
 */
#include "views/MenuLook.h"

#include <cmath>

#include "views/ColorScheme.h"

namespace tunesorter {

namespace {

uint32_t Channel(ui::Color AColor, int AShift) {
  // Shifts 16, 8 and 0 pick the three colour bytes below the alpha byte.
  return (AColor >> AShift) & 0xFFu;
}

}  // namespace

ui::Color BlendColor(ui::Color AFrom, ui::Color ATo, float AWeight) {
  // Alpha is always 0xFF; the inputs' alpha bytes are ignored.
  ui::Color result = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const float from = static_cast<float>(Channel(AFrom, shift));
    const float to = static_cast<float>(Channel(ATo, shift));
    // Each channel is rounded to the nearest integer; for example, from 0 to 255 at weight 0.5
    // gives 127.5, which rounds to 128.
    const auto mixed = static_cast<uint32_t>(std::lround(from + (to - from) * AWeight));
    result |= (mixed & 0xFFu) << shift;
  }
  return result;
}

bool IsLightColor(ui::Color AColor) {
  const double brightness =
      0.299 * Channel(AColor, 16) + 0.587 * Channel(AColor, 8) + 0.114 * Channel(AColor, 0);
  // The weights add up to 1, so brightness runs from 0 to 255. White (255, 255, 255) is light;
  // black is not.
  return brightness > 127.5;
}

TMenuLook MenuLookOf(const TSchemeColors& AColors) {
  TMenuLook look;
  // All-zero scheme colours keep TMenuLook's light defaults.
  if (AColors == TSchemeColors{}) return look;
  // A light font stands on a dark ground made of the blank colour, a dark font on a light one.
  const bool lightText = IsLightColor(AColors.Font);
  const ui::Color ground = lightText ? 0xFF000000u : 0xFFFFFFFFu;
  // Example: with a light font, the ground is the blank colour moved 78% of the way toward black.
  look.Background = BlendColor(AColors.Blank, ground, lightText ? 0.78f : 0.85f);
  look.Text = AColors.Font | 0xFF000000u;
  look.DisabledText = BlendColor(look.Text, look.Background, 0.55f);
  look.Hover = BlendColor(look.Background, AColors.Focus, 0.35f);
  look.Separator = BlendColor(look.Background, AColors.Blank, 0.6f);
  look.Border = AColors.Blank | 0xFF000000u;
  return look;
}

TMenuLook MenuLookOfScheme() {
  return MenuLookOf(SchemeColors());
}

ui::MenuStyle MenuStyleOf(const TMenuLook& ALook) {
  ui::MenuStyle style;
  style.Background = ALook.Background;
  style.Text = ALook.Text;
  style.DisabledText = ALook.DisabledText;
  style.Highlight = ALook.Hover;
  style.Separator = ALook.Separator;
  style.Border = ALook.Border;
  style.FontFamily = ALook.Font.Family;
  style.FontSize = ALook.Font.Size;
  return style;
}

}  // namespace tunesorter
