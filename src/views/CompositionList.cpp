#include "views/CompositionList.h"

#include <algorithm>

#include "app/AppState.h"
#include "collection/PlayList.h"
#include "views/CompositionControl.h"

namespace tunesorter {

namespace {

constexpr float kRowHeight = TCompositionControl::kRowHeight;

// Rows that fit into AHeight, rounded to the nearest (halves to even).
int ScreenRows(float AHeight) {
  return ui::Nearest(AHeight / kRowHeight);
}

const std::vector<TMP3Tag>& NoEntries() {
  static const std::vector<TMP3Tag> none;
  return none;
}

}  // namespace

TCompositionList::TCompositionList() {
  SetStacked(true);
  // The list's background lies behind it: the free part of the list lets the mouse through.
  SetHitTest(false);
  OnViewportPositionChange = [](ui::ScrollBox& ASender, ui::PointF, ui::PointF) {
    auto& list = static_cast<TCompositionList&>(ASender);
    list.BeginUpdate();
    list.FillAroundViewport();
    list.EndUpdate();
  };
}

int TCompositionList::InitialFillCount(float AHeight, size_t AEntries) {
  const int n = ScreenRows(AHeight) + 10;
  return static_cast<size_t>(n) >= AEntries ? static_cast<int>(AEntries) : n;
}

const std::vector<TMP3Tag>& TCompositionList::Entries() const {
  if (fEntries) return *fEntries;
  return TPlayList::Exists() ? TPlayList::Items() : NoEntries();
}

std::string TCompositionList::CurrentComposition() {
  return AppState.sComposition;
}

TCompositionControl& TCompositionList::Row(int APosition) const {
  return static_cast<TCompositionControl&>(Child(APosition));
}

void TCompositionList::ClearDisplayedCompositions() {
  for (int i = ChildCount() - 1; i >= 0; --i) RemoveChild(Child(i));
  SetViewportPosition({0, 0});
}

void TCompositionList::BuildRows() {
  const std::vector<TMP3Tag>& entries = Entries();
  const size_t count = std::min(entries.size(), kMaxPlayListCount);
  const float width = Width() - 1;
  for (size_t i = 0; i < count; ++i) {
    auto& row = static_cast<TCompositionControl&>(AddChild(std::make_unique<TCompositionControl>(
        static_cast<uint16_t>(i), entries[i].FileName, width)));
    if (OnRowCreated) OnRowCreated(row);
  }
}

void TCompositionList::FillRows(int AFirst, int ALast) {
  const std::vector<TMP3Tag>& entries = Entries();
  int p = RowPosition(AFirst);
  if (p < 0) return;
  const std::string current = CurrentComposition();
  // The rows and the play list agree but while a folder is opened: a row without its entry
  // then waits for the rebuild that follows the opening.
  for (int j = AFirst; j <= ALast && p < ChildCount() && j < static_cast<int>(entries.size());
       ++j, ++p) {
    TCompositionControl& row = Row(p);
    row.Fill(entries[static_cast<size_t>(j)], row.CompositionName() == current);
  }
}

void TCompositionList::RenumberRows() {
  for (int i = 0; i < ChildCount(); ++i) {
    Row(i).SetControlIndex(static_cast<uint16_t>(i));
  }
}

int TCompositionList::RowPosition(int AControlIndex) const {
  // The rows keep ControlIndex equal to their position; the search is for a list in between.
  if (AControlIndex >= 0 && AControlIndex < ChildCount() &&
      Row(AControlIndex).ControlIndex() == AControlIndex)
    return AControlIndex;
  for (int i = 0; i < ChildCount(); ++i)
    if (Row(i).ControlIndex() == AControlIndex) return i;
  return -1;
}

TCompositionControl* TCompositionList::RowUnderViewportTop() const {
  if (ChildCount() == 0) return nullptr;
  const ui::PointF point{ViewportPosition().X + 1, ViewportPosition().Y + 1};
  int first = 0, last = 0;
  ChildrenIn({point.X, point.Y, point.X + 1, point.Y + 1}, first, last);
  for (int i = first; i < last; ++i)
    if (Child(i).BoundsInParent().Contains(point)) return &Row(i);
  return &Row(ChildCount() - 1);
}

bool TCompositionList::RowFullyVisible(const ui::Control& ARow) const {
  const ui::RectF row = ARow.AbsoluteRect();
  const ui::RectF clip = ClipRect();
  return !clip.IsEmpty() && row.Left >= clip.Left && row.Top >= clip.Top &&
         row.Right <= clip.Right && row.Bottom <= clip.Bottom;
}

void TCompositionList::FillAroundViewport() {
  const std::vector<TMP3Tag>& entries = Entries();
  if (entries.empty()) return;
  const TCompositionControl* top = RowUnderViewportTop();
  if (top == nullptr) return;
  const int i = top->ControlIndex();
  const int first = std::max(0, i - 2);
  const int last = std::min(i + ScreenRows(Height()), static_cast<int>(entries.size()) - 1);
  FillRows(first, last);
}

void TCompositionList::Rebuild() {
  BeginUpdate();
  ClearDisplayedCompositions();
  EndUpdate();
  const int n = InitialFillCount(Height(), Entries().size());
  BeginUpdate();
  BuildRows();
  FillRows(0, n - 1);
  EndUpdate();
}

bool TCompositionList::DeleteRow(const std::string& ACompositionName) {
  BeginUpdate();
  bool found = false;
  for (int i = ChildCount() - 1; i >= 0; --i) {
    TCompositionControl& row = Row(i);
    if (row.CompositionName() != ACompositionName) continue;
    row.SetVisible(false);
    row.OnMouseDown = nullptr;
    row.OnMouseMove = nullptr;
    row.OnMouseUp = nullptr;
    row.OnMouseEnter = nullptr;
    row.OnMouseLeave = nullptr;
    row.SetAutoCapture(false);
    // Detached and freed here; the rows below move up by the stacking.
    RemoveChild(row);
    found = true;
    break;
  }
  EndUpdate();
  if (!found) return false;
  RenumberRows();
  // The viewport may now reach past the shorter list; the rows that come into view are filled.
  SetViewportPosition(ViewportPosition());
  FillAroundViewport();
  Repaint();
  return true;
}

void TCompositionList::SelectCurrentRow(const std::string& ACurrent) {
  const int count = ChildCount();
  int visited = 0;
  for (int i = count - 1; i >= 0; --i) {
    TCompositionControl& row = Row(i);
    ++visited;
    if (row.CompositionName() != ACurrent) {
      row.ShowSelected(false);
      continue;
    }
    row.ShowSelected(true);
    if (!RowFullyVisible(row)) {
      const int k = count - visited;
      SetViewportPosition({0, static_cast<float>(k - 1) * row.Height()});
    }
  }
}

void TCompositionList::SetSize(ui::SizeF ASize) {
  const float oldHeight = Height();
  ui::ScrollBox::SetSize(ASize);
  // A taller list shows rows that were below it: they are filled.
  if (Height() > oldHeight) FillAroundViewport();
}

}  // namespace tunesorter
