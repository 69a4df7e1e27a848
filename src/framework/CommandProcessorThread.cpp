/*
 * Wraps a command as a queued call that keeps its synchronous flag and shares ownership of the
 * command until it is delivered.
 */
#include "framework/CommandProcessorThread.h"

namespace tunesorter {

QueuedCall TCommandProcessorThread::Call(std::shared_ptr<TProcessingCommand> ACommand) {
  const bool sync = ACommand->fSyncMode;
  return {[command = std::move(ACommand)] {
            command->fReceiver(command->fProcedure, command->fParameters);
            command->fParameters.Release();
          },
          sync};
}

}  // namespace tunesorter
