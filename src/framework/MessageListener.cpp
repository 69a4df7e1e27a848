/*
 * Builds a posted message from the arguments and posts a call that delivers it. The base queue
 * drops the call once destruction has begun.
 */
#include "framework/MessageListener.h"

#include <memory>

namespace tunesorter {

// The stack length becomes the dispatch thread's batch length. The timeout of 0 turns off the
// suspension report.
TMessageListener::TMessageListener(uint16_t in_wStackLength)
    : HoldQueue(Thread::New<TMessageListenerThread>(this, in_wStackLength), 0) {}

void TMessageListener::TranslateMessage(uint32_t AMessageId, TReceiver AReceiver,
                                        TConstArray AParameters, bool ASyncMode) {
  auto message = std::make_shared<TPostedMessage>();
  message->fMessageId = AMessageId;
  message->fReceiver = std::move(AReceiver);
  message->fParameters = std::move(AParameters);
  message->fSyncMode = ASyncMode;
  Post(TMessageListenerThread::Call(std::move(message)));
}

}  // namespace tunesorter
