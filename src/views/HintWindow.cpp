/*
 * Runs the program's hint windows. SetHint attaches a TfrmHint component and a TShowTimerThread to
 * a control. ShowHint sizes the window, puts it under the cursor and releases the thread. The
 * thread shows the window through Synchronize and polls every 100 ms whether the cursor is still
 * inside the control; then it holds itself, hides the window and parks. TBaseThread's hold and
 * release are the only signal between the two sides. The window owns its thread and stops and
 * joins it when destroyed.
 */
#include "views/HintWindow.h"

#include <algorithm>
#include <cctype>

#include "platform/MainThread.h"
#include "platform/Sync.h"
#include "platform/ui/Screen.h"

namespace tunesorter {

namespace {

constexpr int kPollMs = 100;
// Each of Stop's two waits gives up after this long, which is 50 polls.
constexpr int kWaitLimitMs = 5000;

// An empty text counts as blank too, since all_of over nothing is true.
bool IsBlank(const std::string& AText) {
  return std::all_of(AText.begin(), AText.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// --- TShowTimerThread ------------------------------------------------------------------------

TShowTimerThread::TShowTimerThread(TfrmHint* AOwner, uint16_t AShowTime)
    : TBaseThread(false, "TShowTimerThread"), fOwner(AOwner), fShowTime(AShowTime) {}

TShowTimerThread::~TShowTimerThread() {
  // Terminate, release from the hold and join (checking the main thread's calls meanwhile).
  StopAndJoin();
}

bool TShowTimerThread::CursorInsideControl() const {
  // Called only inside Synchronize, so the owner and its control are read on the main thread.
  if (fOwner->IsDestroyed()) return false;
  ui::Control* control = fOwner->HintControl();
  if (control == nullptr) return false;
  const ui::RectF clip = control->ClipRect();
  // A control that is clipped away counts as outside, so the showing ends at the next poll.
  if (clip.IsEmpty()) return false;
  // The visible rectangle on the screen: a control without a window stands in the main one.
  ui::PointF origin{0, 0};
  if (ui::Form* form = control->OwnerForm())
    origin = {static_cast<float>(form->Left()), static_cast<float>(form->Top())};
  // ClipRect is shifted by the form's Left and Top to compare it with the screen cursor position.
  return clip.Offset(origin).Contains(ui::CursorPos());
}

void TShowTimerThread::Execute() {
  fThreadStarted = true;
  HoldPoint();  // created held: parks until the first ShowHint
  while (!Terminated()) {
    Thread::Synchronize([this] {
      if (!fOwner->IsDestroyed()) fOwner->Show();
    });
    // With kShowTime 3 the limit is 3000 ms, which is at most 30 polls.
    const uint32_t limit = static_cast<uint32_t>(fShowTime) * 1000u;
    uint32_t shown = 0;
    // The showing ends on termination, on reaching the limit, or as soon as the cursor leaves the
    // control.
    while (!Terminated() && shown < limit) {
      Thread::Sleep(kPollMs);
      shown += kPollMs;
      bool inside = false;
      Thread::Synchronize([&] { inside = CursorInsideControl(); });
      if (!inside) break;
    }
    // Hold before hiding: a release that comes once the hint is gone is never lost.
    DoHold();
    Thread::Synchronize([this] {
      if (!fOwner->IsDestroyed()) fOwner->Hide();
    });
    // After termination the thread does not park again, so the outer loop ends and Execute
    // returns.
    if (!Terminated()) HoldPoint();
  }
}

void TShowTimerThread::Stop() {
  // ServeUntil keeps serving main-thread calls while it waits. Without that, a thread blocked in
  // Synchronize could never reach its hold, and the wait would time out.
  DoHold();
  MainThread::ServeUntil([this] { return IsHolded() || Finished() || !Started(); }, kWaitLimitMs,
                         kPollMs);
  // Terminating before releasing makes the woken thread see Terminated and leave both loops.
  Terminate();
  DoUnHold();
  MainThread::ServeUntil([this] { return !IsHolded() || Finished(); }, kWaitLimitMs, kPollMs);
  WaitFor();
}

// --- TfrmHint --------------------------------------------------------------------------------

TfrmHint::TfrmHint() {
  SetName(kComponentName);
  SetBorderStyle(ui::BorderStyle::None);
  SetTransparency(false);
  SetBackgroundColor(0xFFFAFAF2);
  SetToolWindow(true);
  SetStayOnTop(true);
  SetClientSize(123, 17);
  fBorder = &Add<ui::Rectangle>();
  fBorder->SetName("rcBorder");
  fBorder->SetAlign(ui::Align::Client);
  fBorder->SetBounds(0, 0, 123, 17);
  fBorder->SetFillGradient({{0.0f, 0xFF777777}, {0.4658f, 0xFFD4D4D4}}, true);
  fBorder->SetStroke(0xFF777777, 1);
  fBorder->SetOpacity(0.3f);
  fBorder->SetHitTest(false);
  fHintLabel = &Add<ui::Label>();
  fHintLabel->SetName("lblHint");
  fHintLabel->SetBounds(0, 0, 123, 17);
  fHintLabel->SetTextAlign(ui::TextAlign::Center, ui::TextAlign::Center);
  fHintLabel->SetHitTest(false);
  // The user cannot close a hint; the program hides it.
  OnCloseQuery = [](ui::Form&, bool& ACanClose) { ACanClose = false; };
}

TfrmHint::~TfrmHint() {
  // Set before stopping the thread, so any Show or Hide served during Stop skips this window.
  fIsDestroyed = true;
  StopShowTimerThread();
}

void TfrmHint::Dress(const TMenuLook& ALook) {
  SetBackgroundColor(ALook.Background);
  // Replaces the default gradient and its 0.3 opacity with the scheme's flat border.
  fBorder->SetFillNone();
  fBorder->SetStroke(ALook.Border, 1);
  fBorder->SetOpacity(1);
  fHintLabel->SetFont(ALook.Font);
  fHintLabel->SetFontColor(ALook.Text);
}

void TfrmHint::SetShowTimerThread(std::unique_ptr<TShowTimerThread> AThread) {
  // The old thread is stopped and joined first, so two threads never drive one window.
  StopShowTimerThread();
  fShowTimerThread = std::move(AThread);
}

void TfrmHint::StopShowTimerThread() {
  if (!fShowTimerThread) return;
  fShowTimerThread->Stop();
  fShowTimerThread.reset();
}

// --- the hint operations ---------------------------------------------------------------------

TfrmHint* HintWindowOf(const ui::Control* AControl) {
  if (AControl == nullptr) return nullptr;
  // A component of another kind under the same name gives none, through the dynamic_cast.
  return dynamic_cast<TfrmHint*>(AControl->FindComponent(TfrmHint::kComponentName));
}

void SetHint(ui::Control* AControl, const std::string& AText) {
  if (AControl == nullptr) return;
  TfrmHint* hint = HintWindowOf(AControl);
  if (hint == nullptr) {
    auto window = std::make_unique<TfrmHint>();
    hint = window.get();
    // The control takes ownership, so the window and its thread go when the control is destroyed.
    AControl->AddComponent(std::move(window));
  }
  hint->SetHintText(AText);
  // The thread is created once per window; later calls only change the text. After StopHints has
  // freed the thread, a new one is made here.
  if (hint->ShowTimerThread() == nullptr)
    hint->SetShowTimerThread(std::unique_ptr<TShowTimerThread>(
        Thread::New<TShowTimerThread>(hint, TfrmHint::kShowTime)));
}

void ShowHint(ui::Control* AControl, bool AShow) {
  TfrmHint* hint = HintWindowOf(AControl);
  if (hint == nullptr) return;
  TShowTimerThread* timer = hint->ShowTimerThread();
  if (!AShow) {
    // Nothing is hidden here; the thread hides the window when the cursor is outside or the time
    // runs out.
    if (timer) timer->DoHold();
    return;
  }
  const std::string& text = hint->HintText();
  if (IsBlank(text)) return;
  const ui::PointF cursor = ui::CursorPos();
  hint->Dress(MenuLookOfScheme());  // the active scheme's look
  ui::Label& label = hint->lblHint();
  label.SetText(text);
  const ui::Font& font = label.GetFont();
  const float textWidth = ui::TextWidth(text, font);
  // The width of "AA" is padding, and the label is centred in it. With a text 80 wide and "AA" 16
  // wide, the window is 96 wide and the label starts at 8.
  const int width = ui::Nearest(textWidth + ui::TextWidth("AA", font));
  // The height is never less than the font's height plus 2.
  const int height = ui::Nearest(std::max(label.Height(), ui::TextHeight(font) + 2));
  hint->SetClientSize(width, height);
  label.SetBounds((static_cast<float>(width) - textWidth) / 2, 0, textWidth,
                  static_cast<float>(height));
  // The window's corner sits at the cursor, lowered by half the cursor's height.
  hint->SetWindowPos(ui::Nearest(cursor.X),
                     ui::Nearest(cursor.Y) + ui::Nearest(ui::CursorHeight() / 2.0));
  // Releasing wakes the parked thread, which then shows the window.
  if (timer) timer->DoUnHold();
}

void StopHints(ui::Control* AWindow) {
  if (AWindow == nullptr) return;
  // Only the threads are stopped; the hint windows stay, and a later SetHint gives them a new
  // thread.
  AWindow->ForEach([](ui::Control& AControl) {
    for (const auto& component : AControl.Components())
      if (component->Name() == TfrmHint::kComponentName)
        if (auto* hint = dynamic_cast<TfrmHint*>(component.get())) hint->StopShowTimerThread();
  });
}

}  // namespace tunesorter
