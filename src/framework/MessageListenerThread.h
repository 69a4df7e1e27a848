#pragma once
// TMessageListenerThread: the dispatch thread of a message listener.
//
// Takes the posted messages in posting order, in batches of at most fStackLength, and calls
// each receiver on this thread or, in synchronous mode, on the main thread while it waits.
// The list keeps a batch's entries until the batch ends. It parks when the list is empty and
// leaves its loop on a termination request seen with an empty list, so every message posted
// before the request is delivered. An exception of a receiver ends the body; it is handed to
// the main thread's unhandled-exception handler and the messages left are freed unsent.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "framework/PostedMessage.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {

class TMessageListener;

class TMessageListenerThread : public Thread {
 public:
  TMessageListenerThread(TMessageListener* AOwner, uint16_t AStackLength);
  ~TMessageListenerThread() override;

  // Any thread: appends the message and wakes the thread.
  void AddMessageToStack(std::unique_ptr<TPostedMessage> APostedMessage);
  void DoUnHold() { fEventHold.SetEvent(); }
  // Waits until the thread is parked or has ended. On the main thread it serves
  // synchronised calls meanwhile, so a synchronous receiver can finish.
  void WaitForHolded();
  bool IsHolded() const { return fIsHolded.load(); }
  uint16_t PendingCount() const;

 protected:
  void Execute() override;

 private:
  void HandleBatch();

  mutable CriticalSection fAccessToStack;
  ManualResetEvent fEventHold{false};
  ManualResetEvent fEventThreadIsHolded{false};
  std::atomic<bool> fIsHolded{false};
  TMessageListener* fOwner;
  std::deque<std::unique_ptr<TPostedMessage>> fMessageStack;  // guarded by fAccessToStack
  uint16_t fStackLength;
};

}  // namespace tunesorter
