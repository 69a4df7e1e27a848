#pragma once
// Text controls: a single-line label and a multi-line memo.

#include <string>

#include "platform/ui/Control.h"

namespace tunesorter::ui {

enum class TextAlign { Leading, Center, Trailing };

struct Font {
  std::string Family;  // empty: the application's font
  float Size = 9;      // points
  bool Bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// The font colour that labels take while they follow the style.
constexpr Color kStyleFontColor = 0xFF000000;

class Label : public Control {
 public:
  Label();
  explicit Label(ControlKind AKind);

  const std::string& Text() const { return fText; }
  void SetText(std::string AText);
  const ui::Font& GetFont() const { return fFont; }
  void SetFont(ui::Font AFont);
  void SetFontSize(float ASize);
  // The colour in use: the style's colour until a colour is given.
  Color FontColor() const { return fStyledColor ? kStyleFontColor : fFontColor; }
  // Stops following the style and uses AColor.
  void SetFontColor(Color AColor);
  bool StyledFontColor() const { return fStyledColor; }
  TextAlign HorzAlign() const { return fHorzAlign; }
  TextAlign VertAlign() const { return fVertAlign; }
  void SetTextAlign(TextAlign AHorz, TextAlign AVert);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool AValue);

 private:
  std::string fText;
  ui::Font fFont;
  Color fFontColor = kStyleFontColor;
  bool fStyledColor = true;
  TextAlign fHorzAlign = TextAlign::Leading;
  TextAlign fVertAlign = TextAlign::Center;
  bool fWordWrap = false;
};

// Read-only multi-line text on a plain background, wrapped at the width.
class Memo : public Label {
 public:
  Memo();
  Color BackgroundColor() const { return fBackground; }
  void SetBackgroundColor(Color AColor);

 private:
  Color fBackground = 0xFFFFFFFF;
};

// The width in pixels of a text in a font (for sizing hint windows and rows).
float TextWidth(const std::string& AText, const Font& AFont);
float TextHeight(const Font& AFont);

}  // namespace tunesorter::ui
