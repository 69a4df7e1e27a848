#include "interaction/ButtonClickThread.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace tunesorter {

namespace {

constexpr const char* kMethodName = "TButtonClickThread.Execute";

// Guards the process-wide reference: SetParams and ButtonUp use the worker only while they
// hold it, and the worker clears the reference under it before it ends, so it is never used
// after it is freed.
std::mutex gInstanceLock;
TButtonClickThread* gInstance = nullptr;

std::atomic<uint64_t> gPressesDecided{0};

std::mutex gTickLock;
std::function<uint64_t()> gTickSource;

std::function<uint64_t()> CurrentTickSource() {
  std::lock_guard lock(gTickLock);
  if (gTickSource) return gTickSource;
  return [] { return TickCount(); };
}

std::string FormatException(const std::string& AMessage) {
  std::string text = TButtonClickThread::kExceptionFormat;
  std::size_t at = text.find("%s");
  text.replace(at, 2, kMethodName);
  at = text.find("%s", at + std::char_traits<char>::length(kMethodName));
  text.replace(at, 2, AMessage);
  return text;
}

// Whether a player window exists (main thread: the window list is the main thread's).
bool HasPlayerWindow() {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == TControlsCollection::kMainWindowName ||
        form->Name() == TControlsCollection::kPlayListWindowName)
      return true;
  return false;
}

// Main thread: a fire-and-forget worker of the active window that queues AProc back here.
void QueueThroughActiveFactory(std::function<void()> AProc) {
  if (!HasPlayerWindow()) return;  // the program is closing: no click any more
  TControlsCollection::ActiveThreadFactory().CreateFreeOnTerminateThread(
      [proc = std::move(AProc)](TThreadExt*) { MainThread::Queue(proc); }, false);
}

}  // namespace

TButtonClickThread::TButtonClickThread() = default;

TButtonClickThread::~TButtonClickThread() = default;

void TButtonClickThread::Init() {
  {
    std::lock_guard lock(gInstanceLock);
    if (gInstance != nullptr) return;
  }
  TControlsCollection::ActiveThreadFactory().CreateFreeOnTerminateThreadClassOf<TButtonClickThread>(
      false);
}

TButtonClickThread* TButtonClickThread::Instance() {
  std::lock_guard lock(gInstanceLock);
  return gInstance;
}

uint64_t TButtonClickThread::PressesDecided() {
  return gPressesDecided.load();
}

void TButtonClickThread::SetTickSource(std::function<uint64_t()> ATickSource) {
  std::lock_guard lock(gTickLock);
  gTickSource = std::move(ATickSource);
}

void TButtonClickThread::SetParams(TProcParams0 AButtonPressedProc,
                                   TProcParams0 AButtonClickedProc) {
  TPress press;
  press.Pressed = std::move(AButtonPressedProc);
  press.Clicked0 = std::move(AButtonClickedProc);
  std::lock_guard lock(gInstanceLock);
  if (gInstance != nullptr) gInstance->HandPress(std::move(press));
}

void TButtonClickThread::SetParams(TProcParams0 AButtonPressedProc, TProcParams1 AButtonClickedProc,
                                   ui::Control* AControl) {
  TPress press;
  press.Pressed = std::move(AButtonPressedProc);
  press.Clicked1 = std::move(AButtonClickedProc);
  press.ControlSerial = AControl != nullptr ? AControl->Serial() : 0;
  std::lock_guard lock(gInstanceLock);
  if (gInstance != nullptr) gInstance->HandPress(std::move(press));
}

void TButtonClickThread::ButtonUp() {
  std::lock_guard lock(gInstanceLock);
  if (gInstance == nullptr) return;
  CriticalSectionLock guard(gInstance->FCriticalSection);
  gInstance->FIsButtonUp = true;
}

void TButtonClickThread::HandPress(TPress APress) {
  APress.T0 = CurrentTickSource()();
  APress.Handed = true;
  {
    CriticalSectionLock guard(FCriticalSection);
    fPending = std::move(APress);
    // Cleared here, not when the worker takes the press: a release that comes before the
    // worker has woken up must still count.
    FIsButtonUp = false;
  }
  UnHoldThread();
}

void TButtonClickThread::Reset() {
  CriticalSectionLock guard(FCriticalSection);
  FPressedProcParams0 = nullptr;
  FClickedProcParams0 = nullptr;
  FClickedProcParams1 = nullptr;
  FControl = 0;
}

void TButtonClickThread::MountParams() {
  // Parked again before the press is taken: a press handed over from now on releases the
  // next WaitForParams.
  HoldThread();
  TPress press;
  {
    CriticalSectionLock guard(FCriticalSection);
    press = std::move(fPending);
    fPending = TPress{};
  }
  Reset();
  fMounted = press.Handed;
  FPressedProcParams0 = std::move(press.Pressed);
  FClickedProcParams0 = std::move(press.Clicked0);
  FClickedProcParams1 = std::move(press.Clicked1);
  FControl = press.ControlSerial;
  fT0 = press.T0;
}

void TButtonClickThread::Initializing() {
  FExceptionMessage = std::make_shared<std::string>();
  SetOnTerminate([message = FExceptionMessage] {
    if (!message->empty()) ShowMessage(*message);
  });
  Reset();
  FIsButtonUp = false;
  fT0 = CurrentTickSource()();
  // Parked before the first press can be handed over, so that its release is never lost.
  HoldThread();
  std::lock_guard lock(gInstanceLock);
  gInstance = this;
}

void TButtonClickThread::UnInitializing() {
  ClearInstance();
}

void TButtonClickThread::ClearInstance() {
  std::lock_guard lock(gInstanceLock);
  if (gInstance == this) gInstance = nullptr;
}

void TButtonClickThread::Decide(uint64_t AT0) {
  const std::function<uint64_t()> tick = CurrentTickSource();
  // A busy poll: the decision must not wait for a scheduler tick.
  while (tick() - AT0 < kHoldTimeMs && !FIsButtonUp && !Terminated()) std::this_thread::yield();
  if (Terminated()) return;
  if (tick() - AT0 >= kHoldTimeMs) {
    if (FPressedProcParams0) FPressedProcParams0();
  } else {
    QueueClick();
  }
}

void TButtonClickThread::QueueClick() {
  std::function<void()> click;
  if (FClickedProcParams1) {
    click = [proc = FClickedProcParams1, serial = FControl] {
      if (serial == 0) return proc(nullptr);
      // The control may have gone since the press (a play-list row, a closed window).
      if (ui::Control* control = ui::Control::FromSerial(serial)) proc(control);
    };
  } else if (FClickedProcParams0) {
    click = FClickedProcParams0;
  } else {
    return;
  }
  MainThread::Queue([click = std::move(click)] { QueueThroughActiveFactory(click); });
}

void TButtonClickThread::Execute() {
  try {
    // The first pass, before any press, waits 200 ms from the creation and finds no action.
    Decide(fT0);
    while (!Terminated()) {
      WaitForParams();
      if (Terminated()) break;
      if (!fMounted) continue;  // released by a press that an earlier pass already took
      Decide(fT0);
      if (!Terminated()) ++gPressesDecided;
    }
  } catch (const std::exception& e) {
    *FExceptionMessage = FormatException(e.what());
    Terminate();
  }
  // From here on no press reaches this worker; it is freed after the body.
  ClearInstance();
}

}  // namespace tunesorter
