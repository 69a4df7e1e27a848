#pragma once
// TCommandProcessorThread: the processor of a command listener, a base thread that starts
// held. Runs the commands in order of transmission, in batches of at most fStackLength, on
// this thread or (synchronous mode) on the main thread while it waits, and parks on its hold
// point when the list is empty. A termination request ends the loop once the list is empty,
// so every command accepted before it runs. An exception of a receiver ends the body; it is handed
// to the main thread's unhandled-exception handler and the commands left are freed unrun.

#include <cstdint>
#include <deque>
#include <memory>

#include "framework/BaseThread.h"
#include "framework/ProcessingCommand.h"

namespace tunesorter {

class TCommandProcessorThread : public TBaseThread {
 public:
  explicit TCommandProcessorThread(uint16_t AStackLength);
  ~TCommandProcessorThread() override;

  // Any thread: appends the command, then releases the hold.
  void AddCommandToStack(std::unique_ptr<TProcessingCommand> AProcessingCommand);
  uint16_t CommandStackCount() const;

 protected:
  void Execute() override;

 private:
  void RunBatch();

  mutable CriticalSection fAccessToStack;
  std::deque<std::unique_ptr<TProcessingCommand>> fCommandStack;  // guarded by fAccessToStack
  uint16_t fStackLength;
};

}  // namespace tunesorter
