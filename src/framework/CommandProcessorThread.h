#pragma once
// TCommandProcessorThread: the processor of a command listener, a base thread that starts
// held. Runs the commands in order of transmission, in batches of at most the batch length,
// on this thread or (synchronous mode) on the main thread while it waits, and parks on its
// hold point when the list is empty (the queue-and-hold core, HoldQueueThread). A termination
// request ends the loop once the list is empty, so every command accepted before it runs. An
// exception of a receiver ends the body; it is handed to the main thread's
// unhandled-exception handler and the commands left are freed unrun.

#include <cstdint>
#include <memory>

#include "framework/HoldQueue.h"
#include "framework/ProcessingCommand.h"

namespace tunesorter {

class TCommandProcessorThread : public HoldQueueThread {
 public:
  explicit TCommandProcessorThread(uint16_t AStackLength) : HoldQueueThread(AStackLength) {}

  // Any thread: appends the command, then releases the hold.
  void AddCommandToStack(std::unique_ptr<TProcessingCommand> AProcessingCommand) {
    Append(Call(std::move(AProcessingCommand)));
  }
  uint16_t CommandStackCount() const { return Count(); }

  // The queued call that runs ACommand's receiver and then frees its parameters.
  static QueuedCall Call(std::shared_ptr<TProcessingCommand> ACommand);
};

}  // namespace tunesorter
