#pragma once
// The wait window and the freeze of a window during a long operation.
//
// BeginWait freezes a window (every control of it is disabled, its earlier enabled state
// remembered) and, if asked, shows the "Wait" window: a progress bar and a Cancel button.
// Cancel, or closing the wait window, only marks the wait as cancelled ("Canceled"); the
// window goes at EndWait, which also gives every control its earlier enabled state back.
// At most one wait exists at a time; a BeginWait while one is active is ignored.
//
// Threading: BeginWait and EndWait run on the main thread. SetProgress and IsCancelled may
// be called from any thread (a worker's progress is handed to the main thread).

#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/Widgets.h"

namespace tunesorter {

// The wait window ("Wait": framed, close button only, always on top, 517 x 109).
class TfrmWait : public ui::Form {
 public:
  TfrmWait();
  ~TfrmWait() override;

  ui::ProgressBar& pbLine() { return *fLine; }
  ui::Button& bnCancel() { return *fCancel; }
  bool IsCanceled() const;
  // What the Cancel button and the window's close both do.
  void Cancel();

 private:
  ui::ProgressBar* fLine;
  ui::Button* fCancel;
};

// Freezes AWindow and, with AShowWindow, shows the wait window with the progress bar set
// to AMinimum..AMaximum at ACurrent. Does nothing while a wait or freeze is active.
void BeginWait(ui::Form* AWindow, int AMinimum, int AMaximum, int ACurrent, bool AShowWindow);
// Sets the progress bar's value when the wait window exists.
void SetProgress(int AValue);
// Whether the user cancelled the wait; false without a wait window.
bool IsCancelled();
// Closes the wait window and unfreezes the frozen window.
void EndWait();

// The wait window while a wait shows one (tests), or none. Main thread only.
TfrmWait* ActiveWaitWindow();
// The frozen window, or none. Main thread only.
ui::Form* FrozenWindow();

}  // namespace tunesorter
