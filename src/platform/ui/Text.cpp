/*
 * Property setters for labels and memos, plus helpers that turn the toolkit's Font into a QFont
 * and measure text with it. Every setter that changes the look ends with LookChanged. The
 * measuring helpers start from the application font, so an empty family or a size of zero or less
 * still gives a usable font.
 */
#include "platform/ui/Text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

namespace tunesorter::ui {

Label::Label() : Control(ControlKind::Label) {}
Label::Label(ControlKind AKind) : Control(AKind) {}

void Label::SetText(std::string AText) {
  // Setting the same text again returns early, without calling LookChanged.
  if (AText == fText) return;
  fText = std::move(AText);
  LookChanged();
}

void Label::SetFont(ui::Font AFont) {
  fFont = std::move(AFont);
  LookChanged();
}

void Label::SetFontSize(float ASize) {
  // Only the size changes; the family and weight stay.
  fFont.Size = ASize;
  LookChanged();
}

void Label::SetFontColor(Color AColor) {
  // From now on FontColor returns this colour instead of kStyleFontColor; no setter here turns the
  // style colour back on.
  fStyledColor = false;
  fFontColor = AColor;
  LookChanged();
}

void Label::SetTextAlign(TextAlign AHorz, TextAlign AVert) {
  fHorzAlign = AHorz;
  fVertAlign = AVert;
  LookChanged();
}

void Label::SetWordWrap(bool AValue) {
  fWordWrap = AValue;
  LookChanged();
}

Memo::Memo() : Label(ControlKind::Memo) {
  // A memo starts wrapped and aligned to the top-left, unlike a label's defaults of no wrap and
  // vertical centring.
  SetWordWrap(true);
  SetTextAlign(TextAlign::Leading, TextAlign::Leading);
}

void Memo::SetBackgroundColor(Color AColor) {
  fBackground = AColor;
  LookChanged();
}

QFont ToQFont(const Font& AFont) {
  QFont font = QGuiApplication::font();
  if (!AFont.Family.empty()) font.setFamily(QString::fromStdString(AFont.Family));
  // A size of 0 or less is replaced with 9 points.
  font.setPointSizeF(AFont.Size > 0 ? AFont.Size : 9);
  font.setBold(AFont.Bold);
  return font;
}

float TextWidth(const std::string& AText, const Font& AFont) {
  QFontMetricsF metrics(ToQFont(AFont));
  // horizontalAdvance is the pen advance of the whole string, which is the width to reserve for
  // it.
  return static_cast<float>(metrics.horizontalAdvance(QString::fromStdString(AText)));
}

float TextHeight(const Font& AFont) {
  QFontMetricsF metrics(ToQFont(AFont));
  return static_cast<float>(metrics.height());
}

}  // namespace tunesorter::ui
