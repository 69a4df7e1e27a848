#pragma once
// The hand-over of work to the main (user-interface) thread.
//
// Synchronised calls (run there and wait) and queued calls (run there later) share one
// first-in, first-out list, so they run in the order in which they were made. The list is
// drained by CheckSynchronize on the main thread: by the Qt event loop (see QtDispatch.h) and
// by every wait that the main thread performs on a worker (ServeUntil), so a worker blocked in
// Synchronize always completes while the main thread waits for it.
//
// All functions are thread-safe unless stated otherwise.

#include <exception>
#include <functional>

namespace tunesorter::MainThread {

using Proc = std::function<void()>;

// Makes the calling thread the main thread. Called once by the program's entry (and by the
// test entry) before any worker starts.
void Attach();
bool IsMainThread();

// Runs AProc on the main thread and waits for it; runs it at once when called there.
// An exception thrown by AProc is re-thrown to the caller.
void Synchronize(Proc AProc);

// Posts AProc to the main thread without waiting.
void Queue(Proc AProc);

// Main thread only: runs every call pending in the list, including those added while it
// runs. Returns true when at least one call ran. An exception thrown by a queued call is
// handed to the unhandled-exception handler; one thrown by a synchronised call goes back to
// the thread that made it.
bool CheckSynchronize();

// True while calls are waiting in the list.
bool HasPending();

// Wakes every ServeUntil so that it re-checks its condition (called, for example, when a
// thread ends).
void NotifyWake();

// Waits until ADone() is true, re-checking it at least every APollMs milliseconds and each
// time NotifyWake is called. On the main thread it serves pending calls meanwhile.
// ATimeOutMs < 0 waits without limit. Returns ADone() as last evaluated.
bool ServeUntil(const std::function<bool()>& ADone, int ATimeOutMs = -1, int APollMs = 50);

// Called from any thread each time a call is added to the list; the Qt dispatch uses it to
// wake the event loop. May be empty (tests without an event loop).
void SetWakeHandler(Proc AHandler);

// Receives exceptions thrown by queued calls. The default writes the message to stderr.
using ExceptionHandler = std::function<void(std::exception_ptr)>;
void SetUnhandledExceptionHandler(ExceptionHandler AHandler);
void HandleException(std::exception_ptr AError);

}  // namespace tunesorter::MainThread
