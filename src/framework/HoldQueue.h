#pragma once
// The queue-and-hold core of the command listener and the message listener.
//
// HoldQueueThread runs queued calls in the order they were appended, in batches of at most
// the batch length, each on this thread or (synchronous mode) on the main thread while it
// waits, and parks on its hold point while the list is empty. A termination request is acted
// on only with an empty list, so every call appended before it runs. An exception of a call
// ends the body; it is handed to the main thread's unhandled-exception handler and the calls
// left are freed unrun.
//
// HoldQueue owns such a thread: it appends calls until it stops, waits for the list to empty,
// and on destruction stops accepting calls, runs those accepted before and joins the thread.
//
// Threads: Append, Post and Count from any thread; Wait and the destructor of HoldQueue on the
// main thread (their waits serve synchronised calls, so a synchronous call can finish).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "framework/BaseThread.h"

namespace tunesorter {

struct QueuedCall {
  std::function<void()> Deliver;  // calls the receiver, then frees what it was given
  bool SyncMode = false;          // true = Deliver runs on the main thread
};

class HoldQueueThread : public TBaseThread {
 public:
  explicit HoldQueueThread(uint16_t ABatchLength);
  ~HoldQueueThread() override;

  // Any thread: appends the call, then releases the hold.
  void Append(QueuedCall ACall);
  uint16_t Count() const;

 protected:
  void Execute() override;

 private:
  void RunBatch();

  mutable CriticalSection fAccessToStack;
  // Guarded by fAccessToStack. A batch's entries stay in the list until the batch ends.
  std::deque<std::unique_ptr<QueuedCall>> fStack;
  uint16_t fBatchLength;
};

class HoldQueue {
 public:
  // Takes AThread (started by Thread::New). ASuspendedTimeOut: how long the destructor waits
  // for the thread to finish the accepted calls before it reports "Looks like the thread has
  // been suspended" to the main thread's unhandled-exception handler and waits on without
  // limit; 0 = no report.
  HoldQueue(HoldQueueThread* AThread, uint32_t ASuspendedTimeOut);
  ~HoldQueue();
  HoldQueue(const HoldQueue&) = delete;
  HoldQueue& operator=(const HoldQueue&) = delete;

  // Any thread: appends the call unless the destructor began (then the call is dropped).
  void Post(QueuedCall ACall);
  // Waits until the list is empty, releasing a parked thread; re-checks every 100 ms.
  void Wait();
  uint16_t Count() const { return fThread->Count(); }

 private:
  std::unique_ptr<HoldQueueThread> fThread;
  uint32_t fSuspendedTimeOut;
  std::mutex fStopLock;  // orders posts against the start of the destructor
  bool fStopListening = false;
};

}  // namespace tunesorter
