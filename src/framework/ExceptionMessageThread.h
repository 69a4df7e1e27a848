#pragma once
// TExceptionMessageThread: hands an exception message to the main thread without waiting.
// Frees itself; the queued call does not depend on the thread object.

#include <string>

#include "framework/ThreadExt.h"
#include "platform/Thread.h"

namespace tunesorter {

class TExceptionMessageThread : public Thread {
 public:
  // Starts at once when made with Thread::New.
  TExceptionMessageThread(std::string AExceptionMessage, TExceptionProc AExceptionProc);

 protected:
  void Execute() override;

 private:
  std::string FExceptionMessage;
  TExceptionProc FExceptionProc;
};

}  // namespace tunesorter
