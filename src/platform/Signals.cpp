/*
 * Routes termination signals to the Qt event loop: the signal handler only writes the signal
 * number as one byte to a non-blocking pipe, and a socket notifier on the read end calls the
 * handler on the main thread.
 */
#include "platform/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace tunesorter {
namespace {

int gPipe[2] = {-1, -1};

extern "C" void ForwardSignal(int ASignal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(ASignal);
  // Only write runs in the handler, and errno is restored so the interrupted code keeps its value.
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void InstallTerminationSignals(std::function<void(int ASignal)> AHandler) {
  // A second call returns at once, because the pipe is already open.
  if (gPipe[0] >= 0 || pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [handler = std::move(AHandler)] {
                     unsigned char byte = 0;
                     // Reads until the pipe is empty, so signals that arrive together are all
                     // handled.
                     while (read(gPipe[0], &byte, 1) == 1) {
                       if (handler) handler(byte);
                     }
                   });
  struct sigaction action {};
  action.sa_handler = ForwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace tunesorter
