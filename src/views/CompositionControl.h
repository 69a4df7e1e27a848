#pragma once
// TCompositionControl: one row of the play-list window's composition list.
//
// A row knows its place in the list (ControlIndex, 0-based) and the full file name of its
// composition. It is 80 pixels high and carries the tag 26 (the row block). What it shows is
// made when it is first filled: the background "recBackground" (the scheme's row picture,
// the selected one for the current composition) with the focus frame "rcFocusFrame" in it
// (hidden; the scheme's focus colour), and the five labels "lblCompositonName",
// "lblCompositionTitle", "lblCompositionAlbum", "lblCompositionArtist" and
// "lblCompositionYear". A filled row is recognised by its "lblCompositonName". Rows that were
// never filled hold nothing, so a list of many thousands of rows stays small.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "collection/MP3Tag.h"
#include "platform/ui/Control.h"

namespace tunesorter {

namespace ui {
class Shape;
}

class TCompositionControl : public ui::Control {
 public:
  static constexpr float kRowHeight = 80;
  static constexpr int kRowTag = 26;
  static constexpr const char* kNameLabel = "lblCompositonName";
  static constexpr const char* kBackground = "recBackground";
  static constexpr const char* kFocusFrame = "rcFocusFrame";

  // A row named "Composition_" + AControlIndex, AWidth wide, with nothing in it yet.
  TCompositionControl(uint16_t AControlIndex, std::string ACompositionName, float AWidth);

  uint16_t ControlIndex() const { return fControlIndex; }
  void SetControlIndex(uint16_t AIndex) { fControlIndex = AIndex; }
  const std::string& CompositionName() const { return fCompositionName; }

  // Whether the row has its labels.
  bool Filled() const;
  // Makes the background, the focus frame and the five labels from AEntry (the play-list
  // entry of this row) inside one update; a filled row is left as it is. ASelected: the row
  // shows the current composition.
  void Fill(const TMP3Tag& AEntry, bool ASelected);
  // The background, or none while the row is not filled.
  ui::Shape* Background() const;
  // Gives the background the selected or the ordinary row picture (nothing while unfilled).
  void ShowSelected(bool ASelected);

 private:
  void MakeBackground(bool ASelected);
  void MakeLabels(const TMP3Tag& AEntry);

  uint16_t fControlIndex;
  std::string fCompositionName;
};

}  // namespace tunesorter
