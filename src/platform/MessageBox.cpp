/*
 * Shows a text either through a replaceable hook or in a modal Qt box on the main thread. The hook
 * lives in a function-local static guarded by its own mutex. ShowMessageBox copies the hook under
 * that lock and calls it after releasing the lock. Without a hook, the box is built and run
 * through MainThread::Synchronize, so callers on other threads wait until it is dismissed.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <mutex>

#include "platform/MainThread.h"

namespace tunesorter {
namespace {

std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

MessageHook& Hook() {
  static MessageHook hook;
  return hook;
}

}  // namespace

MessageHook SetMessageHook(MessageHook AHook) {
  std::lock_guard<std::mutex> guard(HookLock());
  MessageHook previous = std::move(Hook());
  Hook() = std::move(AHook);
  return previous;
}

void ShowMessage(const std::string& AText) {
  ShowMessageBox(AText, {}, mbiNone);
}

void ShowMessageBox(const std::string& AText, const std::string& ACaption, TMessageBoxIcon AIcon) {
  MessageHook hook;
  {
    std::lock_guard<std::mutex> guard(HookLock());
    // Copied under the lock and called outside it, so a hook may itself call SetMessageHook
    // without blocking on this non-recursive mutex.
    hook = Hook();
  }
  if (hook) {
    hook(AText);
    return;
  }
  // Capturing the strings by reference relies on Synchronize waiting for the call to finish.
  MainThread::Synchronize([&AText, &ACaption, AIcon] {
    // With no Qt application object, nothing is shown and the call returns at once.
    if (!QApplication::instance()) return;
    QMessageBox box(
        AIcon == mbiWarning ? QMessageBox::Warning : QMessageBox::NoIcon,
        ACaption.empty() ? QApplication::applicationName() : QString::fromStdString(ACaption),
        QString::fromStdString(AText), QMessageBox::Ok);
    box.exec();
  });
}

}  // namespace tunesorter
