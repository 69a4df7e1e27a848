/*
 * Implements the hold handshake between a worker and its controller. DoHold and DoUnHold switch
 * the manual-reset hold event under csBaseThreadFieldAccess. HoldPoint parks the worker on that
 * event and records whether it is held or running in fIsHolded. WaitForKind and WaitForTrigger
 * turn a request into a condition and poll it through WaitForCondition, which keeps the main
 * thread serving calls meanwhile. HoldPoint wakes the main thread on every state change, so such
 * waits re-check at once.
 */
#include "framework/BaseThread.h"

#include <climits>
#include <cmath>
#include <mutex>

#include "framework/Exceptions.h"
#include "framework/Logger.h"
#include "framework/WaitForHoldThread.h"
#include "platform/MainThread.h"
#include "platform/ScopeExit.h"

namespace tunesorter {
namespace {

// Clamps to int range, so 0xFFFFFFFF becomes INT_MAX instead of turning negative.
int Milliseconds(uint32_t AValue) {
  return AValue > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(AValue);
}

}  // namespace

TBaseThread::TBaseThread(bool AStartNow, std::string AThreadName)
    : Thread(false), fEventHold(AStartNow), fThreadName(std::move(AThreadName)) {}

TBaseThread::~TBaseThread() {
  // Last resort: the subclass should have joined its thread already. The hold event must
  // outlive the worker, which may be parked on it.
  StopAndJoin();
}

void TBaseThread::DoHold() {
  std::lock_guard lock(csBaseThreadFieldAccess);
  fEventHold.ResetEvent();
}

void TBaseThread::DoUnHold() {
  std::lock_guard lock(csBaseThreadFieldAccess);
  fEventHold.SetEvent();
}

bool TBaseThread::IsHolded() const {
  std::lock_guard lock(csBaseThreadFieldAccess);
  return fIsHolded.load() == kHeld;
}

bool TBaseThread::IsHoldRequested() const {
  std::lock_guard lock(csBaseThreadFieldAccess);
  // A non-signalled event means a hold is requested, so WaitFor(1) then times out and costs about
  // 1 ms.
  return !fEventHold.WaitFor(1);
}

void TBaseThread::HoldPoint() {
  if (IsHoldRequested()) {
    {
      std::lock_guard lock(csBaseThreadFieldAccess);
      fIsHolded = kHeld;
    }
    MainThread::NotifyWake();  // a controller waiting for the hold re-checks at once
    fEventHold.WaitFor(-1);
  }
  // Once released, or when no hold was pending, the state becomes running. A change from held or
  // from undetermined (the first hold point) wakes the main thread so a WaitForKind(0) waiter
  // notices.
  uint8_t previous;
  {
    std::lock_guard lock(csBaseThreadFieldAccess);
    previous = fIsHolded.exchange(kRunning);
  }
  if (previous != kRunning) MainThread::NotifyWake();
}

uint32_t TBaseThread::WaitForKind(uint8_t AKind, uint32_t ATimeOut, uint32_t ASuspendedTimeOut) {
  // Kind 1 needs a pending hold and kind 0 needs none. Any kind above 1 fails the first check.
  if ((AKind == 1 && !IsHoldRequested()) || AKind > 1)
    RaiseAssertion("The command \"DoHold\" was not executed, it may freeze", kUnitName);
  if ((AKind == 0 && IsHoldRequested()) || AKind > 1)
    RaiseAssertion("The command \"DoUnHold\" was not executed, it may freeze", kUnitName);
  {
    std::lock_guard lock(csBaseThreadFieldAccess);
    // Stored for the condition below, which reads it under the same lock.
    fExitConditionWaitForKind = AKind;
  }
  return WaitForCondition(
      [this] {
        std::lock_guard lock(csBaseThreadFieldAccess);
        const uint8_t state = fIsHolded.load();
        return (state == kHeld && fExitConditionWaitForKind == 1) ||
               (state == kRunning && fExitConditionWaitForKind == 0);
      },
      ATimeOut, ASuspendedTimeOut);
}

uint32_t TBaseThread::WaitForTrigger(uint16_t ATriggerIndex, uint32_t ATimeOut,
                                     uint32_t ASuspendedTimeOut) {
  {
    std::lock_guard lock(csThreadTriggerFieldAccess);
    if (ATriggerIndex >= fTriggerArray.size())
      RaiseAssertion("TriggerIndex out of range", kUnitName);
    fExitConditionTrigger = &fTriggerArray[ATriggerIndex];
  }
  return WaitForCondition(
      [this, ATriggerIndex] {
        std::lock_guard lock(csThreadTriggerFieldAccess);
        return ATriggerIndex < fTriggerArray.size() &&
               fTriggerArray[ATriggerIndex].ActiveStatus == 1;
      },
      ATimeOut, ASuspendedTimeOut);
}

uint32_t TBaseThread::WaitForCondition(const std::function<bool()>& ACondition, uint32_t ATimeOut,
                                       uint32_t ASuspendedTimeOut) {
  uint64_t mark = TickCount();
  // The budget shrinks only by measured time. An elapsed time of 0 or 1 ms leaves mark in place,
  // so it is counted in a later measurement.
  int64_t remaining = ASuspendedTimeOut;
  const int poll = Milliseconds(ATimeOut);
  for (;;) {
    // Waits at most one poll interval; on the main thread it runs pending synchronised and
    // queued calls meanwhile, so the worker can finish a Sync before it parks.
    MainThread::ServeUntil(ACondition, poll, poll);
    if (ASuspendedTimeOut > 0) {
      const uint64_t now = TickCount();
      const int64_t elapsed = static_cast<int64_t>(now - mark);
      if (elapsed > 1) {
        remaining -= elapsed;
        mark = now;
      }
      if (remaining <= 0) RaiseAssertion("Looks like the thread has been suspended", kUnitName);
    }
    if (ACondition()) break;
  }
  // The worker's exit code, which is 259 while it is still running.
  return ExitCode();
}

void TBaseThread::WaitForHolded() {
  // The auxiliary thread does the waiting with kind 1. Joining it and then deleting it keeps this
  // call blocking until the worker is held.
  TWaitForHoldThread* waiter = Thread::New<TWaitForHoldThread>(this, 1);
  waiter->WaitFor();
  delete waiter;
}

void TBaseThread::WaitForUnHolded() {
  TWaitForHoldThread* waiter = Thread::New<TWaitForHoldThread>(this, 0);
  waiter->WaitFor();
  delete waiter;
}

void TBaseThread::Sync(const std::function<void()>& AProc, const std::string& AComment) {
  if (!AComment.empty()) TLogger::AddLog("SyncComment: " + AComment, 0);
  if (fSyncCount > 0) TLogger::AddLog("SyncCount > 0 : " + std::to_string(fSyncCount), 0);
  // Counts nested Syncs for the log line above. ScopeExit restores the count even when AProc
  // throws.
  ++fSyncCount;
  ScopeExit count([this] { --fSyncCount; });
  TLogger::AddLog("TBaseThread.Sync.Before Synchronize(Proc); " + AComment, 0);
  Thread::Synchronize(AProc);
  TLogger::AddLog("TBaseThread.Sync.After Synchronize(Proc); " + AComment, 0);
}

void TBaseThread::StopAndJoin() {
  Terminate();
  // Releasing after Terminate wakes a worker parked at its hold point so it can see the request,
  // which lets WaitFor return.
  DoUnHold();
  WaitFor();
}

}  // namespace tunesorter
