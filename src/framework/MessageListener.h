#pragma once
// TMessageListener: a mailbox with its own dispatch thread. Any thread posts a message with
// TranslateMessage and returns at once; the listener's thread calls the receivers in posting
// order (see TMessageListenerThread). Destroying the listener stops accepting posts, delivers
// every message posted before, and joins the thread; it also ends when the thread has ended
// already. Destroy on the main thread (its waits serve synchronised calls).

#include <cstdint>

#include "framework/ConstArray.h"
#include "framework/HoldQueue.h"
#include "framework/MessageListenerThread.h"
#include "framework/PostedMessage.h"

namespace tunesorter {

class TMessageListener : private HoldQueue {
 public:
  explicit TMessageListener(uint16_t in_wStackLength);

  // Any thread: queues a message whose parameters are deep-copied; ignored once Destroy began.
  void TranslateMessage(uint32_t AMessageId, TReceiver AReceiver, TConstArray AParameters,
                        bool ASyncMode);
  // Waits until every pending message has been handled, releasing the thread when it is
  // parked; re-checks every 100 ms and serves synchronised calls on the main thread.
  using HoldQueue::Wait;
  uint16_t PendingCount() const { return Count(); }
};

}  // namespace tunesorter
