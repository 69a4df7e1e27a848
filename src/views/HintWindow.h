#pragma once
// The program's own tooltips: a small borderless hint window that belongs to one control,
// shows under the cursor when the mouse enters the control and goes when the cursor leaves
// the control or after three seconds.
//
// Every hint window has a timer thread (TShowTimerThread) that parks until ShowHint
// releases it, shows the window, watches the cursor every 100 ms and hides the window again.
//
// Threading: SetHint, ShowHint and StopHints run on the main thread; the timer thread only
// watches and sleeps, and shows and hides the window through the main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/BaseThread.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "views/MenuLook.h"

namespace tunesorter {

class TfrmHint;

class TShowTimerThread final : public TBaseThread {
 public:
  // Parks at once; each release shows AOwner's window for at most AShowTime seconds.
  TShowTimerThread(TfrmHint* AOwner, uint16_t AShowTime);
  ~TShowTimerThread() override;

  bool ThreadStarted() const { return fThreadStarted; }
  // Hold, terminate, release and join, each wait bounded to 5000 ms checked every 100 ms.
  void Stop();

 protected:
  void Execute() override;

 private:
  // Main thread: whether the cursor is still inside the owner control's visible rectangle.
  bool CursorInsideControl() const;

  TfrmHint* fOwner;
  uint16_t fShowTime;
  std::atomic<bool> fThreadStarted{false};
};

// The hint window ("frmHint"), owned by the control it belongs to.
class TfrmHint final : public ui::Form {
 public:
  static constexpr const char* kComponentName = "frmHint";
  static constexpr uint16_t kShowTime = 3;  // seconds

  TfrmHint();
  ~TfrmHint() override;

  ui::Label& lblHint() { return *fHintLabel; }
  ui::Rectangle& rcBorder() { return *fBorder; }
  const std::string& HintText() const { return fHintText; }
  void SetHintText(std::string AText) { fHintText = std::move(AText); }
  // Puts on the colours and the font of ALook: its background, its border and its text.
  void Dress(const TMenuLook& ALook);
  TShowTimerThread* ShowTimerThread() const { return fShowTimerThread.get(); }
  void SetShowTimerThread(std::unique_ptr<TShowTimerThread> AThread);
  // Stops and frees the timer thread (Stop hints).
  void StopShowTimerThread();
  // The control the hint belongs to (its owner).
  ui::Control* HintControl() const { return Owner(); }
  bool IsDestroyed() const { return fIsDestroyed; }

 private:
  ui::Label* fHintLabel;
  ui::Rectangle* fBorder;
  std::unique_ptr<TShowTimerThread> fShowTimerThread;
  std::string fHintText;
  bool fIsDestroyed = false;
};

// Gives AControl the hint AText (creating its hint window and timer thread when needed).
void SetHint(ui::Control* AControl, const std::string& AText);
// With AShow: places AControl's hint window under the cursor, sized to its text, and
// releases its timer thread (a blank text shows nothing). Without: holds the timer thread.
void ShowHint(ui::Control* AControl, bool AShow);
// Stops the timer thread of every hint window of AWindow and of all controls below it.
void StopHints(ui::Control* AWindow);
// The hint window of a control, or none.
TfrmHint* HintWindowOf(const ui::Control* AControl);

}  // namespace tunesorter
