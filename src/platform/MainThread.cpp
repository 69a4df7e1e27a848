#include "platform/MainThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace tunesorter::MainThread {
namespace {

// One synchronised call: the caller waits until fDone is set.
struct SyncCall {
  std::mutex fLock;
  std::condition_variable fDoneSignal;
  bool fDone = false;
  std::exception_ptr fError;
};

struct Entry {
  Proc fProc;
  std::shared_ptr<SyncCall> fSync;  // empty for a queued call
};

struct Dispatcher {
  std::mutex fLock;  // guards fCalls, fWakeGeneration, fWakeHandler, fExceptionHandler
  std::condition_variable fWake;
  std::deque<Entry> fCalls;
  unsigned long fWakeGeneration = 0;
  Proc fWakeHandler;
  ExceptionHandler fExceptionHandler;
  std::atomic<std::thread::id> fMainId{};
};

Dispatcher& D() {
  static Dispatcher* d = new Dispatcher;  // never destroyed: detached workers may outlive main
  return *d;
}

void Post(Entry AEntry) {
  {
    std::lock_guard lock(D().fLock);
    D().fCalls.push_back(std::move(AEntry));
    ++D().fWakeGeneration;
    // Called under the lock (the handler only posts an event and never calls back here): the
    // main thread takes this lock before it drains, so whatever the handler allocated is
    // ordered before the main thread's use of it, also for ThreadSanitizer, which cannot see
    // the event loop's own locking.
    if (D().fWakeHandler) D().fWakeHandler();
  }
  D().fWake.notify_all();
}

}  // namespace

void Attach() { D().fMainId = std::this_thread::get_id(); }

bool IsMainThread() { return D().fMainId.load() == std::this_thread::get_id(); }

void Synchronize(Proc AProc) {
  if (IsMainThread()) {
    AProc();
    return;
  }
  auto call = std::make_shared<SyncCall>();
  Post({std::move(AProc), call});
  std::exception_ptr error;
  {
    std::unique_lock lock(call->fLock);
    call->fDoneSignal.wait(lock, [&] { return call->fDone; });
    // Take the only reference: the error is freed on this thread, after its last use here.
    error = std::move(call->fError);
  }
  if (error) std::rethrow_exception(error);
}

void Queue(Proc AProc) { Post({std::move(AProc), nullptr}); }

bool CheckSynchronize() {
  bool ran = false;
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(D().fLock);
      if (D().fCalls.empty()) break;
      entry = std::move(D().fCalls.front());
      D().fCalls.pop_front();
    }
    ran = true;
    std::exception_ptr error;
    try {
      entry.fProc();
    } catch (...) {
      error = std::current_exception();
    }
    entry.fProc = nullptr;  // release what the call captured before the caller resumes
    if (entry.fSync) {
      {
        std::lock_guard lock(entry.fSync->fLock);
        entry.fSync->fError = std::move(error);  // the caller keeps the only reference
        entry.fSync->fDone = true;
      }
      entry.fSync->fDoneSignal.notify_all();
    } else if (error) {
      HandleException(error);
    }
  }
  return ran;
}

bool HasPending() {
  std::lock_guard lock(D().fLock);
  return !D().fCalls.empty();
}

void NotifyWake() {
  {
    std::lock_guard lock(D().fLock);
    ++D().fWakeGeneration;
  }
  D().fWake.notify_all();
}

bool ServeUntil(const std::function<bool()>& ADone, int ATimeOutMs, int APollMs) {
  using Clock = std::chrono::steady_clock;
  const bool onMain = IsMainThread();
  const auto deadline = Clock::now() + std::chrono::milliseconds(ATimeOutMs < 0 ? 0 : ATimeOutMs);
  for (;;) {
    unsigned long generation;
    {
      std::lock_guard lock(D().fLock);
      generation = D().fWakeGeneration;
    }
    if (onMain) CheckSynchronize();
    if (ADone()) return true;
    auto wait = std::chrono::milliseconds(APollMs > 0 ? APollMs : 1);
    if (ATimeOutMs >= 0) {
      const auto now = Clock::now();
      if (now >= deadline) return ADone();
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                std::chrono::milliseconds(1));
    }
    std::unique_lock lock(D().fLock);
    D().fWake.wait_for(lock, wait, [&] {
      return D().fWakeGeneration != generation || (onMain && !D().fCalls.empty());
    });
  }
}

void SetWakeHandler(Proc AHandler) {
  std::lock_guard lock(D().fLock);
  D().fWakeHandler = std::move(AHandler);
}

void SetUnhandledExceptionHandler(ExceptionHandler AHandler) {
  std::lock_guard lock(D().fLock);
  D().fExceptionHandler = std::move(AHandler);
}

void HandleException(std::exception_ptr AError) {
  ExceptionHandler handler;
  {
    std::lock_guard lock(D().fLock);
    handler = D().fExceptionHandler;
  }
  if (handler) {
    handler(AError);
    return;
  }
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unhandled exception of unknown type\n");
  }
}

}  // namespace tunesorter::MainThread
