#include "framework/CommandListener.h"

#include <memory>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"

namespace tunesorter {

TCommandListener::TCommandListener(uint16_t AStackLength)
    : fCommandProcessorThread(Thread::New<TCommandProcessorThread>(AStackLength)) {}

TCommandListener::~TCommandListener() {
  {
    std::lock_guard lock(fStopLock);
    fStopListening = true;
  }
  TCommandProcessorThread* thread = fCommandProcessorThread;
  // A processor whose body has ended already (a receiver failed) is not waited for.
  if (!thread->Finished()) {
    try {
      thread->DoHold();
      thread->WaitForKind(1, 100, 10000);
    } catch (const EAssertionFailed&) {
      if (!thread->Finished()) MainThread::HandleException(std::current_exception());
    }
  }
  thread->Terminate();
  thread->DoUnHold();
  if (!thread->Finished()) {
    try {
      thread->WaitForKind(0, 100, 10000);
    } catch (const EAssertionFailed&) {
      if (!thread->Finished()) MainThread::HandleException(std::current_exception());
    }
  }
  thread->WaitFor();
  delete thread;
}

void TCommandListener::TransmitCommand(TCommandReceiver AReceiver, void* AProcedure,
                                       TConstArray AParameters, bool ASyncMode) {
  auto command = std::make_unique<TProcessingCommand>();
  command->fReceiver = std::move(AReceiver);
  command->fProcedure = AProcedure;
  command->fParameters = std::move(AParameters);
  command->fSyncMode = ASyncMode;
  std::lock_guard lock(fStopLock);
  if (fStopListening) return;
  fCommandProcessorThread->AddCommandToStack(std::move(command));
  if (fCommandProcessorThread->IsHolded()) fCommandProcessorThread->DoUnHold();
}

void TCommandListener::Wait() {
  MainThread::ServeUntil(
      [this] {
        if (fCommandProcessorThread->CommandStackCount() == 0) return true;
        if (fCommandProcessorThread->IsHolded()) fCommandProcessorThread->DoUnHold();
        return fCommandProcessorThread->Finished();
      },
      -1, 100);
}

}  // namespace tunesorter
