#pragma once
// TCommandListener: hands commands (a receiver, an opaque procedure reference, parameters and
// a synchronous flag) to its processor thread. TransmitCommand returns at once and is safe
// from any thread. Destroying the listener (on the main thread) stops accepting commands,
// waits until the processor has run every command accepted before, and joins it.

#include <cstdint>

#include "framework/CommandProcessorThread.h"
#include "framework/ConstArray.h"
#include "framework/HoldQueue.h"
#include "framework/ProcessingCommand.h"

namespace tunesorter {

class TCommandListener : private HoldQueue {
 public:
  // If the processor has not finished within 10000 ms of the destructor's start, the failure
  // "Looks like the thread has been suspended" goes to the main thread's unhandled-exception
  // handler and the destructor then waits for it without limit.
  explicit TCommandListener(uint16_t AStackLength);

  // Parameters are deep-copied; ignored once the destructor began.
  void TransmitCommand(TCommandReceiver AReceiver, void* AProcedure, TConstArray AParameters,
                       bool ASyncMode);
  // Waits until the list is empty, releasing a parked processor; re-checks every 100 ms and
  // serves synchronised calls on the main thread.
  using HoldQueue::Wait;
  uint16_t CommandStackCount() const { return Count(); }
};

}  // namespace tunesorter
