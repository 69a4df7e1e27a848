/*
 * Polls a base thread every 100 ms, once it has started, until it is held or released or its hold
 * request changes; the destructor joins the poll.
 */
#include "framework/WaitForHoldThread.h"

#include "framework/BaseThread.h"

namespace tunesorter {

TWaitForHoldThread::TWaitForHoldThread(TBaseThread* ABaseThread, uint8_t AWaitForKind)
    : Thread(false), fBaseThread(ABaseThread), fWaitForKind(AWaitForKind) {}

TWaitForHoldThread::~TWaitForHoldThread() {
  WaitFor();
}

void TWaitForHoldThread::Execute() {
  while (!fBaseThread->Started()) Sleep(100);
  // Any kind other than 1 waits for the release.
  if (fWaitForKind == 1) {
    while (fBaseThread->HoldState() != TBaseThread::kHeld && fBaseThread->IsHoldRequested())
      Sleep(100);
  } else {
    while (fBaseThread->HoldState() == TBaseThread::kHeld && !fBaseThread->IsHoldRequested())
      Sleep(100);
  }
}

}  // namespace tunesorter
