#pragma once
// TButtonClickThread: the one worker that tells a click from a hold.
//
// A press hands it a hold action and a click action (SetParams); the release calls ButtonUp.
// Released before 200 ms have passed since the press: the click action is queued to the main
// thread (through a free-on-terminate worker of the active window's factory). 200 ms reached
// first: the hold action runs at once on this worker's own thread and the click does not run.
// Either action may be empty; then nothing runs in its place.
//
// An exception of an action (or of the body) ends the worker; its message,
// "Method: TButtonClickThread.Execute. Exception message: <text>", is shown once in a message
// box on the main thread when the worker ends. Clicks and holds then do nothing any more.
//
// Wiring at start-up (main window creation, main thread): call Init() once after the main
// window is bound to the controls collection (TControlsCollection::Bind), so that the active
// window and its thread factory exist. The window's close stops the worker through that
// factory. Nothing else is needed: SetParams and ButtonUp are static and do nothing while
// there is no worker.
//
// Threading: Init on the main thread. SetParams and ButtonUp from any thread (the mouse
// handlers run on the main thread). The worker polls the release flag without a lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/ThreadExt.h"
#include "platform/Sync.h"

namespace tunesorter {

namespace ui {
class Control;
}

class TButtonClickThread : public TThreadExt {
 public:
  using TProcParams0 = std::function<void()>;
  using TProcParams1 = std::function<void(ui::Control* AControl)>;

  static constexpr uint64_t kHoldTimeMs = 200;
  static constexpr const char* kExceptionFormat = "Method: %s. Exception message: %s";

  // Starts the worker on the active window's thread factory, free on terminate. Does nothing
  // while a worker exists. Main thread.
  static void Init();
  // Hands a press to the worker: AButtonPressedProc is the hold action, AButtonClickedProc the
  // click action. The press time is taken here. Nothing without a worker.
  static void SetParams(TProcParams0 AButtonPressedProc, TProcParams0 AButtonClickedProc);
  // The same with a control: the click action receives AControl on the main thread, or does
  // not run when the control has been destroyed by then.
  static void SetParams(TProcParams0 AButtonPressedProc, TProcParams1 AButtonClickedProc,
                        ui::Control* AControl);
  // The release of the pressed block. Nothing without a worker.
  static void ButtonUp();
  // The worker while it runs, else none (the process-wide reference).
  static TButtonClickThread* Instance();

  // Tests: how many presses workers have decided since the program started (a click
  // queued, a hold action run, or nothing to run). Thread-safe.
  static uint64_t PressesDecided();

  // Tests: the millisecond tick source of the decision (empty: TickCount). Set it while no
  // press is being measured.
  static void SetTickSource(std::function<uint64_t()> ATickSource);

  ~TButtonClickThread() override;

 protected:
  TButtonClickThread();

  void Execute() override;
  void MountParams() override;
  void Initializing() override;
  void UnInitializing() override;

 private:
  // A press waiting to be taken by the worker.
  struct TPress {
    TProcParams0 Pressed;
    TProcParams0 Clicked0;
    TProcParams1 Clicked1;
    uint64_t ControlSerial = 0;
    uint64_t T0 = 0;
    bool Handed = false;
  };

  void HandPress(TPress APress);
  void Reset();
  void Decide(uint64_t AT0);
  void QueueClick();
  void ClearInstance();

  // Shared with the end notification, which runs when this object may be gone.
  std::shared_ptr<std::string> FExceptionMessage;
  CriticalSection FCriticalSection;  // guards FIsButtonUp writes and fPending
  std::atomic<bool> FIsButtonUp{false};
  TProcParams0 FPressedProcParams0;
  TProcParams0 FClickedProcParams0;
  TProcParams1 FClickedProcParams1;
  uint64_t FControl = 0;  // the serial of the control given to FClickedProcParams1
  TPress fPending;
  uint64_t fT0 = 0;
  bool fMounted = false;  // the last MountParams took a press
};

}  // namespace tunesorter
