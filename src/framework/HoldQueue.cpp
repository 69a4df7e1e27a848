#include "framework/HoldQueue.h"

#include <algorithm>
#include <exception>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"

namespace tunesorter {

HoldQueueThread::HoldQueueThread(uint16_t ABatchLength)
    : TBaseThread(false, ""), fBatchLength(std::max<uint16_t>(ABatchLength, 1)) {}

HoldQueueThread::~HoldQueueThread() {
  StopAndJoin();
}

void HoldQueueThread::Append(QueuedCall ACall) {
  {
    std::lock_guard lock(fAccessToStack);
    fStack.push_back(std::make_unique<QueuedCall>(std::move(ACall)));
  }
  DoUnHold();
}

uint16_t HoldQueueThread::Count() const {
  std::lock_guard lock(fAccessToStack);
  return static_cast<uint16_t>(fStack.size());
}

void HoldQueueThread::RunBatch() {
  const size_t count = std::min<size_t>(Count(), fBatchLength);
  for (size_t i = 0; i < count; ++i) {
    QueuedCall* call;
    {
      std::lock_guard lock(fAccessToStack);
      call = fStack[i].get();  // stays put: appending only adds behind it
    }
    if (call->SyncMode)
      Synchronize(call->Deliver);
    else
      call->Deliver();
    std::lock_guard lock(fAccessToStack);
    fStack[i].reset();
  }
  std::lock_guard lock(fAccessToStack);
  fStack.erase(fStack.begin(), fStack.begin() + static_cast<long>(count));
}

void HoldQueueThread::Execute() {
  std::exception_ptr error;
  try {
    for (;;) {
      while (Count() != 0) RunBatch();
      if (Terminated()) break;
      DoHold();
      // A call appended, or a termination requested, after the looks above released the hold
      // before this DoHold cleared it again: look once more instead of parking.
      if (Count() != 0 || Terminated()) continue;
      HoldPoint();
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Handed over outside the handler, so that the main thread holds the only reference.
  if (error) MainThread::Queue([error = std::move(error)] { std::rethrow_exception(error); });
  MainThread::NotifyWake();  // a destructor waiting for the end re-checks at once
}

HoldQueue::HoldQueue(HoldQueueThread* AThread, uint32_t ASuspendedTimeOut)
    : fThread(AThread), fSuspendedTimeOut(ASuspendedTimeOut) {}

HoldQueue::~HoldQueue() {
  {
    std::lock_guard lock(fStopLock);
    fStopListening = true;
  }
  // The thread runs what is in the list, then sees the request and ends.
  fThread->Terminate();
  fThread->DoUnHold();
  const auto finished = [this] { return fThread->Finished(); };
  const int limit = fSuspendedTimeOut > 0 ? static_cast<int>(fSuspendedTimeOut) : -1;
  if (!MainThread::ServeUntil(finished, limit, 100)) {
    try {
      RaiseAssertion("Looks like the thread has been suspended", TBaseThread::kUnitName);
    } catch (const EAssertionFailed&) {
      MainThread::HandleException(std::current_exception());
    }
    MainThread::ServeUntil(finished, -1, 100);
  }
  fThread->WaitFor();
}

void HoldQueue::Post(QueuedCall ACall) {
  std::lock_guard lock(fStopLock);
  if (fStopListening) return;
  fThread->Append(std::move(ACall));
}

void HoldQueue::Wait() {
  MainThread::ServeUntil(
      [this] {
        if (fThread->Count() == 0) return true;
        if (fThread->IsHolded()) fThread->DoUnHold();
        return fThread->Finished();
      },
      -1, 100);
}

}  // namespace tunesorter
