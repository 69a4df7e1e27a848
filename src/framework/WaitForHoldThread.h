#pragma once
// TWaitForHoldThread: watches a base thread until it is held (kind 1) or released (kind 0),
// sleeping in steps of 100 ms. A withdrawn request ends the wait early.

#include <cstdint>

#include "platform/Thread.h"

namespace tunesorter {

class TBaseThread;

class TWaitForHoldThread : public Thread {
 public:
  TWaitForHoldThread(TBaseThread* ABaseThread, uint8_t AWaitForKind);
  ~TWaitForHoldThread() override;

 protected:
  void Execute() override;

 private:
  TBaseThread* fBaseThread;
  uint8_t fWaitForKind;
};

}  // namespace tunesorter
