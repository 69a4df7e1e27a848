/*
 * Guards around Qt's event processing and loop exit.
 */
#include "platform/EventPump.h"

#include <QCoreApplication>
#include <QThread>

namespace tunesorter {

void ProcessPendingEvents(int AMaxMs) {
  QCoreApplication* app = QCoreApplication::instance();
  // Refuses to pump events off the application's thread or before a QCoreApplication exists.
  if (!app || QThread::currentThread() != app->thread()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents, AMaxMs);
}

void QuitMessageLoop() {
  if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

}  // namespace tunesorter
