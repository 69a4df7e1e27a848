#include "platform/EventPump.h"

#include <QCoreApplication>
#include <QThread>

namespace tunesorter {

void ProcessPendingEvents(int AMaxMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents, AMaxMs);
}

}  // namespace tunesorter
