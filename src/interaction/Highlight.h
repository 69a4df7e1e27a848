#pragma once
// The visible and audible answers of the player: the highlight types and what each does to a
// control, the indicators of the modes, of the active set of target folders and of the back
// button, the marked corner and the hint texts of the buttons.
//
// Threading: every operation here may be called from any thread (the main thread for clicks,
// the button-click worker, the parameter catcher, a mount pipeline worker). Sounds play on the
// calling thread; every change to a control is made on the main thread, by a queued call from
// a short-lived worker of the active window's thread factory (Highlight) or synchronised
// (the mode and set indicators, which return when the controls show the new state).
// Off the main thread, Highlight hands the start of its workers to the main thread (the window
// list is the main thread's) and returns after the sound; the synchronised operations and
// GetMarkedLeafControl wait for the main thread, so their callers must not hold a lock that
// the main thread may wait for. A highlight refers to its control by serial: a control
// destroyed before a queued change runs is left alone. A flash ends early when its worker is
// asked to terminate (a closing window), and still switches its light off.

#include <cstdint>
#include <functional>
#include <string>

namespace tunesorter {

namespace ui {
class Control;
}

// The vocabulary of visible feedback. The ordinals are shared vocabulary: keep them.
enum THighlightType : uint8_t {
  hltSuccess = 0,      // flash in the lighter colour, 200 steps of 10 ms
  hltMark = 1,         // the control becomes marked
  hltUnMark = 2,       // the mark goes
  hltMoved = 3,        // two 500 Hz tones (always), flash in the lighter colour, 400 steps
  hltCopied = 4,       // as hltMoved
  hltBlank = 5,        // lighter effect on in the blank colour, no end
  hltCantExecute = 6,  // tones while rolled down, flash in the cannot-execute colour, 200 steps
  hltOff = 7,          // mark and lighter off, focus shadow as the cursor says
};

class THighlight {
 public:
  // Plays the sound of AHighlightType (on the calling thread), starts the effect on AControl
  // (none: nothing visible) and the final reordering of lighted and marked controls; returns
  // after the sound.
  static void Highlight(ui::Control* AControl, THighlightType AHighlightType);
  // Selects the set of target folders ANumber (0 to 4): prompt, set buttons, corner labels and
  // hints; stores AppState.btSetOfPathNumber.
  static void HighlightSetOfPath(uint8_t ANumber);
  // Stores AppState.btCopyMode := AMode and shows it (0 also removes the corner mark).
  static void HighlightCopyMode(uint8_t AMode);
  // Stores AppState.bMarkModeOn := AOn and shows it (off also removes the corner mark).
  static void HighlightMarkMode(bool AOn);
  // Stores AppState.bDuplicateModeOn := AOn and shows it.
  static void HighlightDuplicateMode(bool AOn);
  // Stores AppState.sLastMainPath := ALastMainPath, saves that setting at once, puts it as the
  // hint of the back button and marks the button when it is not blank.
  static void HighlightBackToMainPath(const std::string& ALastMainPath);

  // Tests: AProc runs on the flash worker in place of each step's 10 ms sleep, with the
  // number of steps left; empty = sleep. Thread-safe; a flash takes the procedure set when it
  // starts.
  static void SetFlashStepProc(std::function<void(uint16_t AStepsLeft)> AProc);
};

// Operations of the control functions that belong to the highlights (the namespace is
// reopened by the play control, sorting and folder-opening headers).
namespace TControlFunctions {
// The first of rcTopLeft, rcTopRight, rcBottomLeft, rcBottomRight of the active window whose
// mark is on; none when no corner is marked or there is no window. Any thread.
ui::Control* GetMarkedLeafControl();
// Brings every indicator in line with AppState (set, copy mode, mark mode, duplicate mode,
// the marked corner, the back button).
void SetHighlights();
// Attaches the hint texts of the buttons of the active window.
void SetHints();
}  // namespace TControlFunctions

}  // namespace tunesorter
