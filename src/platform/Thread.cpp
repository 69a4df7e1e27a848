/*
 * Runs a thread's Execute on a std::thread and reports its end to the main thread. Start creates
 * the thread under fLock. Run records the id, wakes the main thread, runs Execute, keeps any
 * exception, queues OnTerminate for the main thread and sets fFinished, deleting the object when
 * it is free-on-terminate. WaitFor and the destructor wait for fFinished through MainThread and
 * then join.
 */
#include "platform/Thread.h"

#include <chrono>

#include "platform/MainThread.h"

namespace tunesorter {

Thread::Thread(bool ACreateSuspended) : fCreateSuspended(ACreateSuspended) {}

Thread::~Thread() {
  if (fThread.joinable()) {
    if (std::this_thread::get_id() == fThread.get_id()) {
      fThread.detach();  // a free-on-terminate thread deleting itself
    } else {
      fTerminated = true;
      WaitFor();
      if (fThread.joinable()) fThread.join();
    }
  }
}

void Thread::AfterConstruction() {
  if (!fCreateSuspended) Start();
}

void Thread::Start() {
  std::lock_guard lock(fLock);
  // A second Start does nothing once the thread exists or has run.
  if (fStarted || fThread.joinable()) return;
  fThread = std::thread([this] { Run(); });
  // A free-on-terminate thread deletes itself: nobody joins it.
  if (fFreeOnTerminate) fThread.detach();
}

void Thread::Run() {
  {
    // Start holds the lock until it has detached a free-on-terminate thread, which must not
    // delete itself before that.
    std::lock_guard lock(fLock);
  }
  fId = std::this_thread::get_id();
  fStarted = true;
  MainThread::NotifyWake();
  try {
    Execute();
  } catch (...) {
    std::lock_guard lock(fLock);
    fFatalException = std::current_exception();
  }
  std::function<void()> onTerminate;
  {
    std::lock_guard lock(fLock);
    onTerminate = fOnTerminate;
  }
  // The flag is read before the delete, which frees the object and its fields.
  const bool freeThread = fFreeOnTerminate;
  if (onTerminate) MainThread::Queue(std::move(onTerminate));
  if (freeThread) {
    fFinished = true;
    delete this;
  } else {
    fFinished = true;
  }
  MainThread::NotifyWake();
}

uint32_t Thread::WaitFor() {
  // A thread that was never started has nothing to wait for.
  if (!fThread.joinable() && !fStarted) return ExitCode();
  // Waits until Run has set fFinished.
  MainThread::ServeUntil([this] { return fFinished.load(); }, -1, 50);
  // A free-on-terminate thread was detached, and a thread cannot join itself, so only the other
  // cases join.
  if (!fFreeOnTerminate && fThread.joinable() && std::this_thread::get_id() != fThread.get_id())
    fThread.join();
  return ExitCode();
}

void Thread::SetOnTerminate(std::function<void()> AProc) {
  std::lock_guard lock(fLock);
  fOnTerminate = std::move(AProc);
}

std::exception_ptr Thread::FatalException() const {
  std::lock_guard lock(fLock);
  return fFatalException;
}

void Thread::Synchronize(std::function<void()> AProc) { MainThread::Synchronize(std::move(AProc)); }

void Thread::Queue(std::function<void()> AProc) { MainThread::Queue(std::move(AProc)); }

void Thread::Sleep(int AMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
}

AnonymousThread::AnonymousThread(std::function<void()> AProc)
    : Thread(true), fProc(std::move(AProc)) {
  // Created suspended and freed on termination: the caller starts it, and after Execute it deletes
  // itself.
  SetFreeOnTerminate(true);
}

AnonymousThread* AnonymousThread::Create(std::function<void()> AProc) {
  return new AnonymousThread(std::move(AProc));  // created suspended
}

void AnonymousThread::Execute() {
  // An empty procedure does nothing.
  if (fProc) fProc();
}

}  // namespace tunesorter
