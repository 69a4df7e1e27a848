/*
 * The thread frees itself when it ends. Execute queues a call holding copies of the message and
 * procedure, so the main thread can run it after the object is gone.
 */
#include "framework/ExceptionMessageThread.h"

namespace tunesorter {

TExceptionMessageThread::TExceptionMessageThread(std::string AExceptionMessage,
                                                 TExceptionProc AExceptionProc)
    : Thread(false),
      FExceptionMessage(std::move(AExceptionMessage)),
      FExceptionProc(std::move(AExceptionProc)) {
  SetFreeOnTerminate(true);
}

void TExceptionMessageThread::Execute() {
  Queue([message = FExceptionMessage, proc = FExceptionProc] { proc(message); });
}

}  // namespace tunesorter
