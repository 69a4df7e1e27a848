#pragma once
// TMessageListenerThread: the dispatch thread of a message listener.
//
// Takes the posted messages in posting order, in batches of at most the batch length, and
// calls each receiver with the low 8 bits of the message's identifier, on this thread or, in
// synchronous mode, on the main thread while it waits (the queue-and-hold core,
// HoldQueueThread). It parks when the list is empty and leaves its loop on a termination
// request seen with an empty list, so every message posted before the request is delivered.
// An exception of a receiver ends the body; it is handed to the main thread's
// unhandled-exception handler and the messages left are freed unsent.

#include <cstdint>
#include <memory>

#include "framework/HoldQueue.h"
#include "framework/PostedMessage.h"

namespace tunesorter {

class TMessageListener;

class TMessageListenerThread : public HoldQueueThread {
 public:
  TMessageListenerThread(TMessageListener* AOwner, uint16_t AStackLength)
      : HoldQueueThread(AStackLength), fOwner(AOwner) {}

  // Any thread: appends the message and wakes the thread.
  void AddMessageToStack(std::unique_ptr<TPostedMessage> APostedMessage) {
    Append(Call(std::move(APostedMessage)));
  }
  uint16_t PendingCount() const { return Count(); }
  TMessageListener* Owner() const { return fOwner; }

  // The queued call that delivers AMessage and then frees its parameters.
  static QueuedCall Call(std::shared_ptr<TPostedMessage> AMessage);

 private:
  TMessageListener* fOwner;
};

}  // namespace tunesorter
