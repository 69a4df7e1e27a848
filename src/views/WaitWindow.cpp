/*
 * Runs a single wait at a time on the main thread. BeginWait can freeze a window by disabling each
 * of its controls and saving their states, and can show TfrmWait with a progress bar; EndWait
 * restores both. Workers touch only the two atomics, through SetProgress and IsCancelled.
 */
#include "views/WaitWindow.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/MainThread.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Text.h"

namespace tunesorter {

namespace {

// A control of the frozen window with its enabled state before the freeze.
struct TControlState {
  ui::ControlRef Control;
  bool Enabled;
};

struct WaitState {
  TfrmWait* Window = nullptr;
  // The frozen window; EndWait restores it only while this reference still yields a form.
  ui::ControlRef Frozen;
  bool Active = false;
  ui::BorderStyle BorderStyle = ui::BorderStyle::None;
  bool Transparency = false;
  std::vector<TControlState> Controls;
};

WaitState& State() {
  static WaitState state;
  return state;
}

// Read by workers without the main thread.
std::atomic<bool> gCancelled{false};
std::atomic<bool> gWindowShown{false};

}  // namespace

TfrmWait::TfrmWait() {
  SetName("Wait");
  SetCaption("Wait");
  SetBorderStyle(ui::BorderStyle::Single);
  SetTransparency(false);
  SetStayOnTop(true);
  SetClientSize(517, 109);
  SetFormPosition(ui::FormPosition::DesktopCenter);
  auto& label = Add<ui::Label>();
  label.SetName("lblWait");
  label.SetText("Please wait ...");
  label.SetBounds(224, 8, 120, 20);
  label.SetTextAlign(ui::TextAlign::Leading, ui::TextAlign::Center);
  fLine = &Add<ui::ProgressBar>();
  fLine->SetName("pbLine");
  fLine->SetBounds(8, 32, 501, 37);
  fCancel = &Add<ui::Button>();
  fCancel->SetName("bnCancel");
  fCancel->SetText("Cancel");
  fCancel->SetBounds(220, 80, 75, 25);
  fCancel->OnClick = [this](ui::Control&) { Cancel(); };
  // Closing the window is a cancel; the window itself goes at the end of the wait.
  OnCloseQuery = [this](ui::Form&, bool& ACanClose) {
    // Closing never closes the window; it only cancels, and the window goes away in EndWait.
    ACanClose = false;
    Cancel();
  };
}

TfrmWait::~TfrmWait() = default;

bool TfrmWait::IsCanceled() const {
  // The flag is global, so it reflects the current wait rather than this window alone.
  return gCancelled;
}

void TfrmWait::Cancel() {
  gCancelled = true;
  fCancel->SetText("Canceled");
  fCancel->SetEnabled(false);
}

void BeginWait(ui::Form* AWindow, int AMinimum, int AMaximum, int ACurrent, bool AShowWindow) {
  WaitState& s = State();
  // A wait that is already running ignores further BeginWait calls.
  if (s.Window != nullptr || s.Active) return;
  gCancelled = false;
  if (AWindow != nullptr) {
    s.Active = true;
    s.Frozen = AWindow;
    s.BorderStyle = AWindow->GetBorderStyle();
    s.Transparency = AWindow->Transparency();
    // The border style and transparency are saved first so EndWait can put them back.
    AWindow->SetBorderStyle(ui::BorderStyle::None);
    AWindow->SetTransparency(true);
    AWindow->BeginUpdate();
    for (ui::Control* top : AWindow->ChildList()) {
      // Every control under each top-level child is recorded with its enabled state and then
      // disabled.
      top->ForEach([&](ui::Control& c) {
        s.Controls.push_back({&c, c.Enabled()});
        c.SetEnabled(false);
      });
    }
    AWindow->EndUpdate();
  }
  if (AShowWindow) {
    // With neither a window to freeze nor a shown wait window, no wait becomes active.
    s.Active = true;
    s.Window = ui::Form::New<TfrmWait>();
    s.Window->pbLine().SetMin(AMinimum);
    s.Window->pbLine().SetMax(AMaximum);
    s.Window->pbLine().SetValue(ACurrent);
    s.Window->Show();
    gWindowShown = true;
  }
}

void SetProgress(int AValue) {
  if (!MainThread::IsMainThread()) {
    // From a worker the update is queued to the main thread, and only while the wait window is
    // shown; otherwise it is dropped.
    if (gWindowShown) MainThread::Queue([AValue] { SetProgress(AValue); });
    return;
  }
  if (TfrmWait* window = State().Window) window->pbLine().SetValue(AValue);
}

bool IsCancelled() {
  // A cancel counts only while the wait window is shown.
  return gWindowShown && gCancelled;
}

void EndWait() {
  WaitState& s = State();
  if (s.Window) {
    TfrmWait* window = s.Window;
    // The pointer is cleared first so that calls made during Hide already see no wait window.
    s.Window = nullptr;
    gWindowShown = false;
    window->Hide();
    window->Release();  // deleted after the current event
  }
  if (auto* form = static_cast<ui::Form*>(s.Frozen.Get())) {
    form->BeginUpdate();
    for (const TControlState& state : s.Controls) {
      // A control whose reference no longer yields a control is skipped.
      if (ui::Control* c = state.Control.Get()) {
        c->SetEnabled(state.Enabled);
        c->Repaint();
      }
    }
    form->SetBorderStyle(s.BorderStyle);
    form->SetTransparency(s.Transparency);
    form->EndUpdate();
  }
  s.Frozen.Reset();
  s.Controls.clear();
  s.Active = false;
  // Clears the flag so the next wait starts uncancelled.
  gCancelled = false;
}

TfrmWait* ActiveWaitWindow() {
  return State().Window;
}

ui::Form* FrozenWindow() {
  return static_cast<ui::Form*>(State().Frozen.Get());
}

}  // namespace tunesorter
