#pragma once
// TCommandListener: hands commands (a receiver, an opaque procedure reference, parameters and
// a synchronous flag) to its processor thread. TransmitCommand returns at once and is safe
// from any thread. Destroying the listener (on the main thread) stops accepting commands,
// waits for the processor to park with an empty list, so every command accepted before runs,
// and joins it.

#include <cstdint>
#include <mutex>

#include "framework/CommandProcessorThread.h"
#include "framework/ConstArray.h"
#include "framework/ProcessingCommand.h"

namespace tunesorter {

class TCommandListener {
 public:
  explicit TCommandListener(uint16_t AStackLength);
  // If the processor does not park within 10000 ms, the failure "Looks like the thread has
  // been suspended" goes to the main thread's unhandled-exception handler and the destructor
  // then joins the thread without limit.
  ~TCommandListener();
  TCommandListener(const TCommandListener&) = delete;
  TCommandListener& operator=(const TCommandListener&) = delete;

  // Parameters are deep-copied; ignored once the destructor began.
  void TransmitCommand(TCommandReceiver AReceiver, void* AProcedure, TConstArray AParameters,
                       bool ASyncMode);
  // Waits until the list is empty, releasing a parked processor; re-checks every 100 ms and
  // serves synchronised calls on the main thread.
  void Wait();
  uint16_t CommandStackCount() const { return fCommandProcessorThread->CommandStackCount(); }

 private:
  TCommandProcessorThread* fCommandProcessorThread;
  std::mutex fStopLock;  // orders transmissions against the start of the destructor
  bool fStopListening = false;
};

}  // namespace tunesorter
