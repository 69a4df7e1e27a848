#include "framework/ThreadExt.h"

#include <exception>
#include <thread>

#include "framework/ExceptionMessageThread.h"
#include "framework/Exceptions.h"
#include "platform/MainThread.h"

namespace tunesorter {
namespace {

// An exception that cannot leave a destructor goes to the main thread's handler. Called
// outside the handler that caught it, so that the main thread holds the only reference.
void ForwardToMainThread(std::exception_ptr AError) {
  if (AError) MainThread::Queue([error = std::move(AError)] { std::rethrow_exception(error); });
}

}  // namespace

TThreadExt::TThreadExt() : Thread(true) {}

TThreadExt::~TThreadExt() = default;

void TThreadExt::Construct(TExecProc AExecProc, TRegProc ARegProc, TUnRegProc AUnregProc,
                           bool ASuspended, bool AFreeOnTerminate) {
  FThreadType = AExecProc ? ttAnonymous : ttInheritable;
  FRegProc = std::move(ARegProc);
  FUnregProc = std::move(AUnregProc);
  FExecProc = std::move(AExecProc);
  FParams = std::make_unique<TParams>();
  SetFreeOnTerminate(AFreeOnTerminate);
  FExceptionMessage.clear();
  FOnException = [](const std::string& AExceptionMessage) { throw Exception(AExceptionMessage); };
  Initializing();
  fConstructed = true;
  if (FRegProc) FRegProc(this);
  if (!ASuspended) Start();
}

void TThreadExt::DestroySequence() {
  if (fDestroyed) return;
  fDestroyed = true;
  // A body still running must not outlive the parts freed below.
  // (WaitFor returns at once for a thread never started; a free-on-terminate thread deleting
  // itself is past its body.)
  if (Id() != std::this_thread::get_id()) {
    if (!Finished()) {
      Terminate();
      UnHoldThread();
    }
    WaitFor();
  }
  if (!fConstructed) return;  // Initializing failed: never registered, never started
  {
    std::lock_guard lock(FParamsCriticalSection);
    FParams.reset();
  }
  std::exception_ptr error;
  try {
    UnInitializing();
  } catch (...) {
    error = std::current_exception();
  }
  ForwardToMainThread(std::move(error));
  if (FUnregProc) {
    try {
      FUnregProc(this);
    } catch (...) {
      error = std::current_exception();
    }
    ForwardToMainThread(std::move(error));
  }
  std::string message;
  TExceptionProc handler;
  {
    std::lock_guard lock(FCriticalSection);
    message = FExceptionMessage;
    handler = FOnException;
  }
  if (handler && !message.empty())
    Thread::New<TExceptionMessageThread>(std::move(message), std::move(handler));
}

std::string TThreadExt::ExceptionMessage() const {
  std::lock_guard lock(FCriticalSection);
  return FExceptionMessage;
}

TExceptionProc TThreadExt::OnException() const {
  std::lock_guard lock(FCriticalSection);
  return FOnException;
}

void TThreadExt::SetOnException(TExceptionProc AProc) {
  std::lock_guard lock(FCriticalSection);
  FOnException = std::move(AProc);
}

TParams* TThreadExt::ThreadParams() const {
  std::lock_guard lock(FParamsCriticalSection);
  return FParams.get();
}

void TThreadExt::HoldThread() {
  std::lock_guard lock(FCriticalSection);
  // After a termination request the hold stays released: a thread that parks only after
  // TerminateAllThreads released it would otherwise wait for ever.
  if (!Terminated()) FEventHold.ResetEvent();
}

void TThreadExt::UnHoldThread() {
  std::lock_guard lock(FCriticalSection);
  FEventHold.SetEvent();
}

void TThreadExt::WaitForParams() {
  FEventHold.WaitFor(-1);
  MountParams();
}

void TThreadExt::Execute() {
  if (!FExecProc) return;
  try {
    FExecProc(this);
  } catch (const std::exception& e) {
    {
      std::lock_guard lock(FCriticalSection);
      FExceptionMessage = e.what();
    }
    Terminate();
  }
}

void TThreadExt::MustBeOverloaded(const char* AMethod) const {
  if (FThreadType == ttInheritable)
    throw Exception(std::string(AMethod) + ": The method must be overloaded");
}

void TThreadExt::MountParams() {
  MustBeOverloaded("TThreadExt.MountParams");
}
void TThreadExt::Initializing() {
  MustBeOverloaded("TThreadExt.Initializing");
}
void TThreadExt::UnInitializing() {
  MustBeOverloaded("TThreadExt.UnInitializing");
}

}  // namespace tunesorter
