#include "framework/MessageListener.h"

#include <memory>

#include "platform/MainThread.h"

namespace tunesorter {

TMessageListener::TMessageListener(uint16_t in_wStackLength)
    : fMessageListenerThread(Thread::New<TMessageListenerThread>(this, in_wStackLength)) {}

TMessageListener::~TMessageListener() {
  {
    std::lock_guard lock(fStopLock);
    fStopListening = true;
  }
  fMessageListenerThread->Terminate();
  fMessageListenerThread->WaitForHolded();
  fMessageListenerThread->DoUnHold();
  fMessageListenerThread->WaitFor();
  delete fMessageListenerThread;
}

void TMessageListener::TranslateMessage(uint32_t AMessageId, TReceiver AReceiver,
                                        TConstArray AParameters, bool ASyncMode) {
  auto message = std::make_unique<TPostedMessage>();
  message->fMessageId = AMessageId;
  message->fReceiver = std::move(AReceiver);
  message->fParameters = std::move(AParameters);
  message->fSyncMode = ASyncMode;
  {
    std::lock_guard lock(fStopLock);
    if (fStopListening) return;
    fMessageListenerThread->AddMessageToStack(std::move(message));
  }
  if (fMessageListenerThread->IsHolded()) fMessageListenerThread->DoUnHold();
}

void TMessageListener::Wait() {
  MainThread::ServeUntil(
      [this] {
        if (fMessageListenerThread->PendingCount() == 0) return true;
        if (fMessageListenerThread->IsHolded()) fMessageListenerThread->DoUnHold();
        return fMessageListenerThread->Finished();
      },
      -1, 100);
}

}  // namespace tunesorter
