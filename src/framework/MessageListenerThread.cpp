/*
 * Wraps a posted message in a call that passes the receiver the identifier's low byte (0x1234
 * gives 0x34) and then releases the parameters.
 */
#include "framework/MessageListenerThread.h"

namespace tunesorter {

QueuedCall TMessageListenerThread::Call(std::shared_ptr<TPostedMessage> AMessage) {
  // Read before the move, which leaves AMessage empty.
  const bool sync = AMessage->fSyncMode;
  return {[message = std::move(AMessage)] {
            message->fReceiver(static_cast<uint8_t>(message->fMessageId & 0xFF),
                               message->fParameters);
            message->fParameters.Release();
          },
          sync};
}

}  // namespace tunesorter
