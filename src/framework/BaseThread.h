#pragma once
// TBaseThread: a worker thread with a cooperative pause (hold).
//
// A controller requests a hold with DoHold; the worker parks at its next HoldPoint; the
// controller waits with WaitForKind(1, ...) until it has parked and releases it with DoUnHold
// followed by WaitForKind(0, ...). WaitForKind keeps serving the main thread's synchronised
// and queued calls while it waits, so a worker blocked in Sync always completes.
//
// Hold state (fIsHolded): 255 = undetermined (no hold point passed yet), 1 = held (parked at
// the hold point), 0 = running.
//
// Threads: the worker runs Execute, HoldPoint and Sync; one controlling thread at a time
// (usually the main thread) calls DoHold, DoUnHold and WaitForKind; concurrent waits on one
// worker are not supported. Create with Thread::New<T>(...), which starts the thread.
// A subclass must stop and join its thread in its own destructor (StopAndJoin).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/TriggerRecord.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {

class TBaseThread : public Thread {
 public:
  // The source named by the assertion failures raised here.
  static constexpr const char* kUnitName = "BaseThreadClassUnit";

  static constexpr uint8_t kHoldUndetermined = 255;
  static constexpr uint8_t kHeld = 1;
  static constexpr uint8_t kRunning = 0;

  // With AStartNow false the worker parks at its first hold point until DoUnHold.
  TBaseThread(bool AStartNow, std::string AThreadName);
  ~TBaseThread() override;

  // Requests a hold (makes the hold event non-signalled).
  void DoHold();
  // Releases the worker (makes the hold event signalled).
  void DoUnHold();
  // True while the worker is parked at its hold point.
  bool IsHolded() const;
  uint8_t HoldState() const { return fIsHolded.load(); }
  const std::string& ThreadName() const { return fThreadName; }

  // Waits until the worker is held (AKind 1) or released (AKind 0), re-checking at least every
  // ATimeOut ms. Fails with "Looks like the thread has been suspended" once ASuspendedTimeOut
  // ms have passed (0 = no limit), and at once with "The command "DoHold" (or "DoUnHold") was
  // not executed, it may freeze" when the matching request is missing. Returns the worker's
  // exit code (259 while it runs). On the main thread it serves synchronised calls meanwhile.
  uint32_t WaitForKind(uint8_t AKind, uint32_t ATimeOut, uint32_t ASuspendedTimeOut);
  // Waits until trigger ATriggerIndex is active; "TriggerIndex out of range" for a bad index.
  uint32_t WaitForTrigger(uint16_t ATriggerIndex, uint32_t ATimeOut, uint32_t ASuspendedTimeOut);
  // Block until the worker is held / released, by way of a TWaitForHoldThread.
  void WaitForHolded();
  void WaitForUnHolded();

  // For the auxiliary waiter: true when a hold is requested (costs a 1 ms wait then).
  bool IsHoldRequested() const;

 protected:
  // Worker thread only: parks while a hold is requested.
  void HoldPoint();
  // Worker thread only: runs AProc on the main thread and waits for it, with trace lines in
  // the logger. An exception of AProc passes to the caller.
  void Sync(const std::function<void()>& AProc, const std::string& AComment = {});
  // Asks the worker to end, releases it from its hold point and joins it.
  void StopAndJoin();

  // Subclasses size and set the triggers under csThreadTriggerFieldAccess.
  mutable CriticalSection csThreadTriggerFieldAccess;
  std::vector<TTriggerRecord> fTriggerArray;

 private:
  uint32_t WaitForCondition(const std::function<bool()>& ACondition, uint32_t ATimeOut,
                            uint32_t ASuspendedTimeOut);

  mutable CriticalSection csBaseThreadFieldAccess;
  mutable ManualResetEvent fEventHold;
  std::atomic<uint8_t> fIsHolded{kHoldUndetermined};
  std::string fThreadName;
  int32_t fSyncCount = 0;  // worker only
  uint8_t fExitConditionWaitForKind = 0;
  const TTriggerRecord* fExitConditionTrigger = nullptr;
};

}  // namespace tunesorter
