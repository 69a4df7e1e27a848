/*
 * Builds the listener on a processor thread created by Thread::New, with a 10000 ms limit for its
 * end. Each transmitted command is packed into a shared record and posted as one queued call.
 */
#include "framework/CommandListener.h"

#include <memory>

namespace tunesorter {

namespace {
constexpr uint32_t kSuspendedTimeOut = 10000;
}  // namespace

TCommandListener::TCommandListener(uint16_t AStackLength)
    : HoldQueue(Thread::New<TCommandProcessorThread>(AStackLength), kSuspendedTimeOut) {}

void TCommandListener::TransmitCommand(TCommandReceiver AReceiver, void* AProcedure,
                                       TConstArray AParameters, bool ASyncMode) {
  auto command = std::make_shared<TProcessingCommand>();
  command->fReceiver = std::move(AReceiver);
  command->fProcedure = AProcedure;
  command->fParameters = std::move(AParameters);
  command->fSyncMode = ASyncMode;
  Post(TCommandProcessorThread::Call(std::move(command)));
}

}  // namespace tunesorter
