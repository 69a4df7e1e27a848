#pragma once
// Small synchronisation primitives: re-entrant lock, manual-reset event, tick count.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tunesorter {

// A re-entrant lock: the owning thread may take it again.
using CriticalSection = std::recursive_mutex;
using CriticalSectionLock = std::lock_guard<std::recursive_mutex>;

// An event that stays signalled until Reset. Thread-safe.
class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool AInitialState = false) : fSignalled(AInitialState) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  bool IsSet() const;
  // Waits until signalled or AMilliseconds have passed (< 0: no limit). True when signalled.
  bool WaitFor(int AMilliseconds = -1) const;

 private:
  mutable std::mutex fLock;
  mutable std::condition_variable fChanged;
  bool fSignalled;
};

// Milliseconds of a monotonic clock.
uint64_t TickCount();

}  // namespace tunesorter
