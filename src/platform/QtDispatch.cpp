#include "platform/QtDispatch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>

#include "platform/MainThread.h"

namespace tunesorter {

void InstallQtDispatch() {
  MainThread::Attach();
  // One wake-up event in flight at a time: the drain it triggers runs every call posted
  // before it starts, and the flag is cleared first so a later post wakes the loop again.
  static std::atomic<bool> wakePosted{false};
  MainThread::SetWakeHandler([] {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || wakePosted.exchange(true)) return;
    QMetaObject::invokeMethod(
        app,
        [] {
          wakePosted = false;
          MainThread::CheckSynchronize();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tunesorter
