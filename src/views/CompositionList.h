#pragma once
// TCompositionList: the play-list window's composition list ("sbCompositions"), a stacked
// scroll box whose children are the rows (TCompositionControl), one per play-list entry, in
// play-list order: the row with ControlIndex k is the k-th entry and its k-th child.
//
// Rows are made for the whole list at once, but filled (their pictures and labels) only
// around what is shown: about one screen and ten rows when the list is built, then around
// the viewport whenever it moves or the list grows taller.
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "collection/MP3Tag.h"
#include "platform/ui/Containers.h"

namespace tunesorter {

class TCompositionControl;

class TCompositionList : public ui::ScrollBox {
 public:
  TCompositionList();

  // The number of rows filled when the list is built for a box AHeight high and AEntries
  // entries: round(AHeight / 80) + 10 (halves to even), at most AEntries.
  static int InitialFillCount(float AHeight, size_t AEntries);

  // Where the current play list comes from (the play list by default; tests give their own).
  void SetEntries(const std::vector<TMP3Tag>* AEntries) { fEntries = AEntries; }
  const std::vector<TMP3Tag>& Entries() const;
  // The composition whose row is shown selected when it is filled (AppState.sComposition by
  // default).
  static std::string CurrentComposition();

  int RowCount() const { return ChildCount(); }
  TCompositionControl& Row(int APosition) const;

  // Frees every row, from the last to the first.
  void ClearDisplayedCompositions();
  // One row per entry, unfilled.
  void BuildRows();
  // Fills the rows whose ControlIndex runs from AFirst to ALast from the entries of the same
  // indices; stops silently after the last row or the last entry.
  void FillRows(int AFirst, int ALast);
  // ControlIndex 0, 1, 2, ... over the rows in order (their names stay).
  void RenumberRows();
  // The position of the row with that ControlIndex, or -1.
  int RowPosition(int AControlIndex) const;
  // The row under the point one pixel right and below the viewport's top-left corner; the
  // last row when none is there; none without rows.
  TCompositionControl* RowUnderViewportTop() const;
  // Whether the row lies wholly inside the list's clip rectangle.
  bool RowFullyVisible(const ui::Control& ARow) const;
  // Fills the rows from two above the viewport's top row to one screen below it (the reaction
  // to a moved viewport); nothing for an empty list.
  void FillAroundViewport();
  // Builds the rows for the current entries and fills the first screen (with ten more).
  void Rebuild();
  // Removes, from the last row to the first, the first row showing ACompositionName and
  // renumbers the rest. False when no row shows it.
  bool DeleteRow(const std::string& ACompositionName);
  // Marks the row of ACurrent as selected and every other row as ordinary, from the last row
  // to the first; the current row, when not wholly visible, is scrolled to the second place
  // of the viewport (the row before it at the top).
  void SelectCurrentRow(const std::string& ACurrent);

  void SetSize(ui::SizeF ASize) override;

  // Called for every row that BuildRows makes (the window connects its mouse handlers).
  std::function<void(TCompositionControl& ARow)> OnRowCreated;

 private:
  const std::vector<TMP3Tag>* fEntries = nullptr;
};

}  // namespace tunesorter
