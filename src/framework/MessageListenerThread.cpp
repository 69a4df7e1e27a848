#include "framework/MessageListenerThread.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/MainThread.h"

namespace tunesorter {

TMessageListenerThread::TMessageListenerThread(TMessageListener* AOwner, uint16_t AStackLength)
    : Thread(false), fOwner(AOwner), fStackLength(std::max<uint16_t>(AStackLength, 1)) {}

TMessageListenerThread::~TMessageListenerThread() {
  Terminate();
  DoUnHold();
  WaitFor();
}

void TMessageListenerThread::AddMessageToStack(std::unique_ptr<TPostedMessage> APostedMessage) {
  {
    std::lock_guard lock(fAccessToStack);
    fMessageStack.push_back(std::move(APostedMessage));
  }
  fEventHold.SetEvent();
}

uint16_t TMessageListenerThread::PendingCount() const {
  std::lock_guard lock(fAccessToStack);
  return static_cast<uint16_t>(fMessageStack.size());
}

void TMessageListenerThread::WaitForHolded() {
  MainThread::ServeUntil([this] { return fIsHolded.load() || Finished(); }, -1, 50);
}

void TMessageListenerThread::HandleBatch() {
  size_t count;
  {
    std::lock_guard lock(fAccessToStack);
    count = std::min<size_t>(fMessageStack.size(), fStackLength);
  }
  for (size_t i = 0; i < count; ++i) {
    TPostedMessage* message;
    {
      std::lock_guard lock(fAccessToStack);
      message = fMessageStack[i].get();  // stays put: posts only append behind it
    }
    const uint8_t id = static_cast<uint8_t>(message->fMessageId & 0xFF);
    if (message->fSyncMode)
      Synchronize([&] { message->fReceiver(id, message->fParameters); });
    else
      message->fReceiver(id, message->fParameters);
    message->fParameters.Release();
    std::lock_guard lock(fAccessToStack);
    fMessageStack[i].reset();
  }
  std::lock_guard lock(fAccessToStack);
  fMessageStack.erase(fMessageStack.begin(), fMessageStack.begin() + static_cast<long>(count));
}

void TMessageListenerThread::Execute() {
  std::exception_ptr error;
  try {
    for (;;) {
      fEventHold.ResetEvent();
      while (PendingCount() != 0) HandleBatch();
      // Termination is seen only with an empty list, so the messages accepted before it
      // are all delivered.
      if (Terminated()) break;
      if (PendingCount() != 0) continue;
      fEventThreadIsHolded.SetEvent();
      fIsHolded = true;
      MainThread::NotifyWake();  // a WaitForHolded re-checks at once
      fEventHold.WaitFor(-1);
      fIsHolded = false;
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Handed over outside the handler, so that the main thread holds the only reference.
  if (error) MainThread::Queue([error = std::move(error)] { std::rethrow_exception(error); });
  MainThread::NotifyWake();
}

}  // namespace tunesorter
