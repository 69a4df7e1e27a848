/*
 * Builds and fills one row of the composition list. The constructor only names the row and places
 * it by its index. Fill adds the visible parts on first use: a background rectangle holding a
 * hidden focus frame, then five labels laid out relative to one another from the entry's tag. A
 * row counts as filled once its name label exists. ShowSelected swaps the background's picture and
 * does nothing until the background exists.
 */
#include "views/CompositionControl.h"

#include "collection/Text.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "views/ColorScheme.h"

namespace tunesorter {

namespace {

constexpr float kFocusFrameThickness = 6;
constexpr float kLabelHeight = 17;
constexpr float kLabelGap = 2;
constexpr float kLabelLeft = 10;

ui::Label& AddLabel(ui::Control& ARow, const char* AName, std::string AText, float AX, float AY,
                    float AWidth) {
  auto& label = ARow.Add<ui::Label>();
  label.SetName(AName);
  label.SetBounds(AX, AY, AWidth, kLabelHeight);
  label.SetText(std::move(AText));
  label.SetFontColor(FontColor());
  // Hit testing is off so that clicks on the text reach the row's own mouse handlers.
  label.SetHitTest(false);  // the row takes the mouse
  label.SetVisible(true);
  return label;
}

}  // namespace

TCompositionControl::TCompositionControl(uint16_t AControlIndex, std::string ACompositionName,
                                         float AWidth)
    : fControlIndex(AControlIndex), fCompositionName(std::move(ACompositionName)) {
  SetName("Composition_" + std::to_string(AControlIndex));
  SetTag(kRowTag);
  // The y position is one row height per index, counted from index plus one: index 0 sits at 80
  // and index 2 at 240.
  SetBounds(1, (AControlIndex + 1) * kRowHeight, AWidth, kRowHeight);
  SetAnchors({true, true, true, false});
  SetAutoCapture(true);
}

bool TCompositionControl::Filled() const {
  return FindChild(kNameLabel) != nullptr;
}

ui::Shape* TCompositionControl::Background() const {
  return static_cast<ui::Shape*>(FindChild(kBackground));
}

void TCompositionControl::ShowSelected(bool ASelected) {
  if (ui::Shape* background = Background())
    background->SetFillPicture(ASelected ? SchemePictures.RowSelected
                                         : SchemePictures.RowUnselected);
}

void TCompositionControl::Fill(const TMP3Tag& AEntry, bool ASelected) {
  // The update bracket groups all the child additions into one change of the row.
  BeginUpdate();
  if (!Filled()) {
    // The background is made only once: a row that already has one but lacks its name label gets
    // only the labels.
    if (Background() == nullptr) MakeBackground(ASelected);
    MakeLabels(AEntry);
  }
  EndUpdate();
}

void TCompositionControl::MakeBackground(bool ASelected) {
  auto& background = Add<ui::Rectangle>();
  background.SetName(kBackground);
  background.SetBounds(0, 0, Width(), Height());
  background.SetAnchors({true, true, true, true});
  background.SetHitTest(false);
  background.SetStroke(0, 0);
  // This must come after SetName, because ShowSelected finds the background by that name.
  ShowSelected(ASelected);

  auto& frame = background.Add<ui::Rectangle>();
  frame.SetName(kFocusFrame);
  frame.SetBounds(0, 0, Width(), Height());
  frame.SetAnchors({true, true, true, true});
  frame.SetHitTest(false);
  frame.SetOpacity(0.5f);
  frame.SetFillNone();
  frame.SetStroke(FocusColor(), kFocusFrameThickness);
  frame.SetVisible(false);
}

void TCompositionControl::MakeLabels(const TMP3Tag& AEntry) {
  const float rowWidth = Width();
  ui::Label& file = AddLabel(*this, kNameLabel, "File: " + fCompositionName, kLabelLeft, 8,
                             rowWidth - kLabelLeft);
  // With the file label at y 8 and 17 high, the title starts at 8 + 17 + 2 = 27, and the album
  // line below it at 27 + 17 + 2 = 46.
  const float titleY = file.Y() + file.Height() + kLabelGap;
  // The title column is as wide as fifty letters "A" in the file label's font, and the artist
  // label starts 10 pixels to the right of it.
  const float titleWidth = 50 * ui::TextWidth("A", file.GetFont());
  ui::Label& title = AddLabel(*this, "lblCompositionTitle", "Title: " + AEntry.Title,
                              kLabelLeft, titleY, titleWidth);
  ui::Label& album = AddLabel(*this, "lblCompositionAlbum", "Album: " + AEntry.Album,
                              title.X(), title.Y() + title.Height() + kLabelGap,
                              rowWidth - kLabelLeft);
  album.SetAnchors({true, false, false, false});
  ui::Label& artist =
      AddLabel(*this, "lblCompositionArtist", "Artist: " + AEntry.Artist,
               title.X() + title.Width() + kLabelLeft, title.Y(), rowWidth - kLabelLeft);
  artist.SetAnchors({false, true, true, false});
  // Year shares the artist's column and the album's line, which makes a two-by-two block under the
  // file name.
  ui::Label& year = AddLabel(*this, "lblCompositionYear", "Year: " + AEntry.Year,
                             artist.X(), album.Y(), rowWidth - kLabelLeft);
  year.SetAnchors({false, false, true, true});
}

}  // namespace tunesorter
