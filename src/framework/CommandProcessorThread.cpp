#include "framework/CommandProcessorThread.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/MainThread.h"

namespace tunesorter {

TCommandProcessorThread::TCommandProcessorThread(uint16_t AStackLength)
    : TBaseThread(false, ""), fStackLength(std::max<uint16_t>(AStackLength, 1)) {}

TCommandProcessorThread::~TCommandProcessorThread() {
  StopAndJoin();
}

void TCommandProcessorThread::AddCommandToStack(
    std::unique_ptr<TProcessingCommand> AProcessingCommand) {
  {
    std::lock_guard lock(fAccessToStack);
    fCommandStack.push_back(std::move(AProcessingCommand));
  }
  DoUnHold();
}

uint16_t TCommandProcessorThread::CommandStackCount() const {
  std::lock_guard lock(fAccessToStack);
  return static_cast<uint16_t>(fCommandStack.size());
}

void TCommandProcessorThread::RunBatch() {
  const size_t count = std::min<size_t>(CommandStackCount(), fStackLength);
  for (size_t i = 0; i < count; ++i) {
    TProcessingCommand* command;
    {
      std::lock_guard lock(fAccessToStack);
      command = fCommandStack[i].get();  // stays put: transmissions only append behind it
    }
    if (command->fSyncMode)
      Synchronize([&] { command->fReceiver(command->fProcedure, command->fParameters); });
    else
      command->fReceiver(command->fProcedure, command->fParameters);
    command->fParameters.Release();
    std::lock_guard lock(fAccessToStack);
    fCommandStack[i].reset();
  }
  std::lock_guard lock(fAccessToStack);
  fCommandStack.erase(fCommandStack.begin(), fCommandStack.begin() + static_cast<long>(count));
}

void TCommandProcessorThread::Execute() {
  std::exception_ptr error;
  try {
    for (;;) {
      while (CommandStackCount() != 0) RunBatch();
      // Termination is acted on only with an empty list: the destroy sequence's own DoHold
      // can cancel the release of a command appended while this thread entered its hold
      // point, and that command must still run.
      if (Terminated()) break;
      DoHold();
      // A command appended after the look above released the hold before this DoHold cleared
      // it again: look once more, so that it does not wait for a later command.
      if (CommandStackCount() != 0) continue;
      HoldPoint();
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Handed over outside the handler, so that the main thread holds the only reference.
  if (error) MainThread::Queue([error = std::move(error)] { std::rethrow_exception(error); });
}

}  // namespace tunesorter
