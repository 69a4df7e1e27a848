/*
 * Implements the manual-reset event as a mutex-guarded flag with a condition variable, plus a
 * millisecond tick count from the steady clock.
 */
#include "platform/Sync.h"

#include <chrono>

namespace tunesorter {

void ManualResetEvent::SetEvent() {
  {
    std::lock_guard lock(fLock);
    fSignalled = true;
  }
  // Notifying after the lock is released lets woken waiters take it at once; all waiters wake
  // because the event stays set.
  fChanged.notify_all();
}

void ManualResetEvent::ResetEvent() {
  std::lock_guard lock(fLock);
  fSignalled = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(fLock);
  return fSignalled;
}

bool ManualResetEvent::WaitFor(int AMilliseconds) const {
  std::unique_lock lock(fLock);
  if (AMilliseconds < 0) {
    // The predicate guards against spurious wake-ups.
    fChanged.wait(lock, [this] { return fSignalled; });
    return true;
  }
  return fChanged.wait_for(lock, std::chrono::milliseconds(AMilliseconds),
                           [this] { return fSignalled; });
}

uint64_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace tunesorter
