#include "framework/SerialCallLock.h"

#include "platform/MainThread.h"

namespace tunesorter {

void TSerialCallLock::lock() {
  if (!MainThread::IsMainThread()) {
    fMutex.lock();
    return;
  }
  bool locked = false;
  MainThread::ServeUntil(
      [this, &locked] {
        if (!locked) locked = fMutex.try_lock();
        return locked;
      },
      -1, 2);
}

void TSerialCallLock::unlock() {
  fMutex.unlock();
  MainThread::NotifyWake();  // a main thread waiting in lock() looks again at once
}

}  // namespace tunesorter
