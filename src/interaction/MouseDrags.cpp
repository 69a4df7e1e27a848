// Drags of the mouse handling: the carets of the time line and the volume bar, the window
// drag of a hold and the resize of the play-list window by its corner pieces.
#include "app/AppState.h"
#include "app/PublishedState.h"
#include "interaction/ControlsCollection.h"
#include "interaction/MouseBlocks.h"
#include "interaction/MouseHandlers.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/StringFunctions.h"

namespace tunesorter::mouse {

namespace {

using TCC = TControlsCollection;

constexpr const char* kCompositionList = "sbCompositions";

// The offset (AX, AY) - AFrom of AControl's coordinates in its parent's coordinates.
ui::PointF OffsetInParent(const ui::Control& AControl, ui::PointF AFrom, float AX, float AY) {
  return AControl.LocalToParent({AX, AY}) - AControl.LocalToParent(AFrom);
}

int64_t Duration() {
  return Composition ? Composition->Duration() : 0;
}

void ShowCaretTime(int64_t ATime) {
  if (auto* label = dynamic_cast<ui::Label*>(TCC::CurrentTimeLabel()))
    label->SetText(TStringFunctions::GetHumanTime(ATime, kTicksPerSecond));
}

// The position the time-line caret of the active window stands for.
int64_t TimeOfCaret() {
  ui::Control* caret = TCC::TimeLineCaret();
  ui::Control* line = TCC::TimeLine();
  if (!caret || !line) return 0;
  return CaretTime(caret->X(), line->X(), line->Width(), caret->Width(), Duration());
}

void SetPositionFromCaret() {
  const int64_t time = TimeOfCaret();
  if (Composition) {
    Composition->SetCurrentTime(time);
    AppState.iCurrentTime = Composition->CurrentTime();
  }
  ShowCaretTime(time);
}

void SetVolumeFromCaret() {
  ui::Control* caret = TCC::VolumeCaret();
  ui::Control* bar = TCC::VolumeBar();
  if (!caret || !bar) return;
  const float volume =
      CaretVolume(caret->X(), bar->X(), bar->Width(), caret->Width(), VolumeDrag.sgMaxVolume);
  if (!Composition) return;
  Composition->SetVolume(volume);
  AppState.sgVolume = Composition->Volume();
  PublishPlayerState();
}

// A release at AX on a bar: its caret jumps there.
void JumpCaret(ui::Control* ACaret, const ui::Control& ABar, float AX) {
  if (ACaret) ACaret->SetX(JumpCaretX(AX, ABar.X(), ABar.Width(), ACaret->Width()));
}

// Moves a dragged caret by the pointer's move since the grab at AGrabX, to the place APlace
// gives for the candidate left edge (APlace(candidate, bar, caret width)). False when the
// window lacks the caret or its bar.
template <class Place>
bool MoveCaret(ui::Control* ACaret, const ui::Control* ABar, float AGrabX, float AX,
               const Place& APlace) {
  if (!ACaret || !ABar) return false;
  const float dx = OffsetInParent(*ACaret, {AGrabX, 0}, AX, 0).X;
  ACaret->SetX(APlace(ACaret->X() + dx, *ABar, ACaret->Width()));
  return true;
}

void SuspendCompositionList(const ui::Control& ACorner, bool ASuspend) {
  ui::Form* window = TCC::OwnerForm(&ACorner);
  ui::Control* list = window ? TCC::FindControlDeep(window, kCompositionList) : nullptr;
  if (!list) return;
  if (ASuspend) {
    list->BeginUpdate();
  } else if (list->IsUpdating()) {
    list->EndUpdate();
  }
}

}  // namespace

// --- the time line -------------------------------------------------------------------------

void GrabTimeLineCaret(const MouseAt& AAt) {
  Run(MouseActions().HoldShownTracker, true);
  GrabTimeLine(AAt);
}

void GrabTimeLine(const MouseAt& AAt) {
  TimeLineDrag.bDragging = true;
  TimeLineDrag.GrabPos = {AAt.X, AAt.Y};
}

void DragTimeLineCaret(const MouseAt& AAt) {
  if (!TimeLineDrag.bDragging) return;
  const bool moved =
      MoveCaret(TCC::TimeLineCaret(), TCC::TimeLine(), TimeLineDrag.GrabPos.X, AAt.X,
                [](float AX, const ui::Control& ALine, float AWidth) {
                  return DragTimeLineCaretX(AX, ALine.X(), ALine.Width(), AWidth, Duration());
                });
  if (moved) ShowCaretTime(TimeOfCaret());
}

void DropTimeLineCaret(const MouseAt&) {
  // Only the end of a drag that the press started (and the tracker it held).
  if (!TimeLineDrag.bDragging) return;
  TimeLineDrag.bDragging = false;
  SetPositionFromCaret();
  Run(MouseActions().HoldShownTracker, false);
}

void ReleaseTimeLine(const MouseAt& AAt) {
  if (!TimeLineDrag.bDragging) return;
  TimeLineDrag.bDragging = false;
  // With no duration the caret goes to the left end.
  JumpCaret(TCC::TimeLineCaret(), AAt.Control, Duration() > 0 ? AAt.X : 0.0f);
  SetPositionFromCaret();
}

// --- the volume ----------------------------------------------------------------------------

void GrabVolume(const MouseAt& AAt) {
  VolumeDrag.bDragging = true;
  VolumeDrag.GrabPos = {AAt.X, AAt.Y};
}

void DragVolumeCaret(const MouseAt& AAt) {
  if (!VolumeDrag.bDragging) return;
  const bool moved = MoveCaret(TCC::VolumeCaret(), TCC::VolumeBar(), VolumeDrag.GrabPos.X, AAt.X,
                               [](float AX, const ui::Control& ABar, float AWidth) {
                                 return DragVolumeCaretX(AX, ABar.X(), ABar.Width(), AWidth);
                               });
  if (moved) SetVolumeFromCaret();
}

void DropVolumeCaret(const MouseAt&) {
  if (!VolumeDrag.bDragging) return;
  VolumeDrag.bDragging = false;
  SetVolumeFromCaret();
  Run(MouseActions().ShowSoundPicture);
}

void ReleaseVolumeBar(const MouseAt& AAt) {
  if (!VolumeDrag.bDragging) return;
  VolumeDrag.bDragging = false;
  JumpCaret(TCC::VolumeCaret(), AAt.Control, AAt.X);
  SetVolumeFromCaret();
  Run(MouseActions().ShowSoundPicture);
}

// --- the window drag and the resize --------------------------------------------------------

void DragHeldWindow(const MouseAt& AAt) {
  if (!AppState.bHoldDetected) return;
  const ui::PointF offset =
      OffsetInParent(AAt.Control, {AppState.PressPos.X, AppState.PressPos.Y}, AAt.X, AAt.Y);
  ui::Form* window = TCC::OwnerForm(&AAt.Control);
  if (!window) return;
  window->SetWindowPos(window->Left() + ui::Nearest(offset.X),
                       window->Top() + ui::Nearest(offset.Y));
}

void StartResize(const MouseAt& AAt) {
  PlayListGeometry.bResizing = true;
  PlayListGeometry.ResizeGrabPos = {AAt.X, AAt.Y};
  SuspendCompositionList(AAt.Control, true);
}

void ResizeByCornerPiece(const MouseAt& AAt) {
  if (!PlayListGeometry.bResizing) return;
  ui::Form* window = TCC::OwnerForm(&AAt.Control);
  if (!window) return;
  const ui::PointF grab{PlayListGeometry.ResizeGrabPos.X, PlayListGeometry.ResizeGrabPos.Y};
  const ui::PointF offset = OffsetInParent(AAt.Control, grab, AAt.X, AAt.Y);
  const TWindowBox old{window->Left(), window->Top(), ui::Nearest(window->Width()),
                       ui::Nearest(window->Height())};
  const TWindowBox box =
      ResizeByCorner(AAt.Block, old, ui::Nearest(offset.X), ui::Nearest(offset.Y),
                     PlayListGeometry.iMinWidth, PlayListGeometry.iMinHeight);
  if (box.Left != old.Left || box.Top != old.Top) window->SetWindowPos(box.Left, box.Top);
  if (box.Width != old.Width || box.Height != old.Height)
    window->SetClientSize(box.Width, box.Height);
}

void EndResize(const MouseAt& AAt) {
  AAt.Control.SendToBack();
  PlayListGeometry.bResizing = false;
  SuspendCompositionList(AAt.Control, false);
}

void StorePlayListGeometry() {
  ui::Form* window = PlayListWindow();
  if (!window) return;
  PlayListGeometry.iTop = window->Top();
  PlayListGeometry.iLeft = window->Left();
  PlayListGeometry.iWidth = ui::Nearest(window->Width());
  PlayListGeometry.iHeight = ui::Nearest(window->Height());
}

}  // namespace tunesorter::mouse
