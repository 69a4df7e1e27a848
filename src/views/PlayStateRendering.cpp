/*
 * Computes a signed shift from the state a window shows and the state it is to show, swaps the
 * play control's picture, and moves every control of the shift table by its X and Y multiples of
 * that shift. Controls are found by block number, or by a deep name search for block 0, and any
 * that is not found is skipped. The window's fRenderedState holds the shown state, so a second
 * call with the same state changes nothing. The one-argument form works on the active window.
 */
#include "views/PlayStateRendering.h"

#include "framework/Exceptions.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "platform/ui/Shapes.h"
#include "views/BaseForm.h"
#include "views/ColorScheme.h"

namespace tunesorter {

namespace {

constexpr int kShift = 20;
// The play-list window moves by a quarter: 20 / 4 = 5 pixels.
constexpr int kPlayListDivisor = 4;

bool IsPlayListWindow(const ui::Form& AWindow) {
  return AWindow.Name() == TControlsCollection::kPlayListWindowName;
}

ui::Control* ShiftedControl(const TPlayStateShift& AShift, TBaseForm& AWindow) {
  // Block 0 rows name their control instead of giving a block.
  if (AShift.Block != 0) return TControlsCollection::BlockControl(AShift.Block, &AWindow);
  return TControlsCollection::FindControlDeep(&AWindow, AShift.ControlName);
}

}  // namespace

const std::vector<TPlayStateShift>& PlayStateShifts() {
  static const std::vector<TPlayStateShift> shifts = {
      {8, nullptr, -2, 0, false},      // previous track
      {9, nullptr, -1, 0, false},      // skip back
      {6, nullptr, 2, 0, false},       // next track
      {7, nullptr, 1, 0, false},       // skip forward
      {2, nullptr, -1, -1, false},     // top-left target
      {4, nullptr, -1, 1, false},      // bottom-left target
      {3, nullptr, 1, -1, false},      // top-right target
      {5, nullptr, 1, 1, false},       // bottom-right target
      {20, nullptr, -2, -1, true},     // mark mode
      {21, nullptr, -2, -1, true},     // duplicate mode
      {17, nullptr, -2, -1, true},     // change view
      {18, nullptr, -2, -1, true},     // copy mode
      {19, nullptr, -2, -1, true},     // move mode
      {14, nullptr, 2, -1, true},      // close
      {15, nullptr, 2, -1, true},      // roll down
      {16, nullptr, 2, -1, true},      // back to the last main path
      {22, nullptr, 0, -1, false},     // the set-of-paths circles
      {23, nullptr, 0, -1, false},     //
      {24, nullptr, 0, -1, false},     //
      {25, nullptr, 0, -1, false},     //
      {0, "loTimeLine", 0, 1, false},  // time line
      {0, "loVolume", 0, 1, false},    // volume
      {33, nullptr, 0, 1, false},      // sound
      {32, nullptr, 0, -1, false},     // info panel, when present
      {36, nullptr, 0, 1, false},      // remote-control indicator
  };
  return shifts;
}

// Pause to play gives 20, play to stop gives -20, and pause to stop gives 0; on the play-list
// window these become 5, -5 and 0.
int PlayStateShiftAmount(TPlayState ARendered, TPlayState AState, bool APlayListWindow) {
  int d = 0;
  if (AState == psPlay) {
    if (ARendered != psPlay) d = kShift;
  } else if (ARendered == psPlay) {
    d = -kShift;
  }
  return APlayListWindow ? d / kPlayListDivisor : d;
}

void RenderPlayState(TBaseForm& AWindow, TPlayState AState) {
  const bool playList = IsPlayListWindow(AWindow);
  const int d = PlayStateShiftAmount(AWindow.fRenderedState, AState, playList);
  // With no move the picture is left alone and fRenderedState keeps its old non-play state, which
  // yields the same amounts on later calls.
  if (d == 0) return;

  // When the play block is missing or not a shape, the picture stays as it is but the controls
  // still move.
  if (auto* play =
          dynamic_cast<ui::Shape*>(TControlsCollection::BlockControl(block::kPlay, &AWindow))) {
    const bool playing = AState == psPlay;
    if (playList)
      play->SetFillPicture(playing ? SchemePictures.PlayListPlay : SchemePictures.PlayListPause);
    else
      play->SetFillPicture(playing ? SchemePictures.MainPlay : SchemePictures.MainPause);
  }

  for (const TPlayStateShift& shift : PlayStateShifts()) {
    ui::Control* control = ShiftedControl(shift, AWindow);
    if (control == nullptr) continue;
    // Rows with XOnlyInPlayList move only vertically on the main window: the close row with d = 20
    // there gives dx 0 and dy -20, while on the play-list window with d = 5 it gives dx 10 and dy
    // -5.
    const int dx = (shift.XOnlyInPlayList && !playList) ? 0 : shift.XFactor * d;
    const int dy = shift.YFactor * d;
    control->SetPosition(
        {control->X() + static_cast<float>(dx), control->Y() + static_cast<float>(dy)});
  }
  // Stored only after the moves, so the next call measures from what is now shown.
  AWindow.fRenderedState = AState;
}

void RenderPlayState(TPlayState AState) {
  ui::Form* active = nullptr;
  try {
    active = TControlsCollection::ActiveForm();
  } catch (const EAssertionFailed&) {
    // An EAssertionFailed from ActiveForm is taken to mean there is no window.
    return;  // no window: nothing to show
  }
  // An active window that is not a TBaseForm is ignored.
  if (auto* window = dynamic_cast<TBaseForm*>(active)) RenderPlayState(*window, AState);
}

}  // namespace tunesorter
