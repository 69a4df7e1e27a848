#pragma once
// TThreadExt: a worker made by a thread factory, anonymous (runs a procedure given at
// creation) or inheritable (a subclass supplies Execute and the three hooks MountParams,
// Initializing and UnInitializing). Each carries a parameter bag, a hold event and the message
// of the exception that ended its body, which is forwarded to the main thread when the object
// is destroyed.
//
// Create every TThreadExt with TThreadExt::Create<T>(...) (or through a TThreadFactory): it
// constructs the object, runs Initializing and the registration procedure, and starts the
// thread unless suspended. Destroying the object (delete, or by itself when free on
// terminate) joins a still running body (after a termination request and a release of the
// hold event), frees the bag, runs UnInitializing and the unregistration procedure, and
// forwards the exception message. A subclass does not join its thread itself.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "framework/Params.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {

class TThreadExt;
class TThreadFactory;

enum TThreadType : uint8_t { ttAnonymous = 0, ttInheritable = 1 };

using TExecProc = std::function<void(TThreadExt* AThread)>;
using TRegProc = std::function<void(TThreadExt* AThread)>;
using TUnRegProc = std::function<void(TThreadExt* AThread)>;
using TExceptionProc = std::function<void(const std::string& AExceptionMessage)>;

// The most derived class of every TThreadExt: its destructor runs the destroy sequence while
// the whole object, including the subclass's hooks, still exists.
template <class T>
class TThreadExtFinal final : public T {
 public:
  template <class... Args>
  explicit TThreadExtFinal(Args&&... AArgs) : T(std::forward<Args>(AArgs)...) {}
  ~TThreadExtFinal() override { this->DestroySequence(); }
};

class TThreadExt : public Thread {
 public:
  // Makes a T (TThreadExt itself for an anonymous thread); AArgs go to T's constructor.
  // An exception of Initializing or of ARegProc passes to the caller; the object is freed.
  template <class T = TThreadExt, class... Args>
  static T* Create(TExecProc AExecProc, TRegProc ARegProc, TUnRegProc AUnregProc, bool ASuspended,
                   bool AFreeOnTerminate, Args&&... AArgs) {
    auto* thread = new TThreadExtFinal<T>(std::forward<Args>(AArgs)...);
    try {
      thread->Construct(std::move(AExecProc), std::move(ARegProc), std::move(AUnregProc),
                        ASuspended, AFreeOnTerminate);
    } catch (...) {
      delete thread;
      throw;
    }
    return thread;
  }

  ~TThreadExt() override;

  TThreadType ThreadType() const { return FThreadType; }
  // The message of the exception that ended the body; empty if none.
  std::string ExceptionMessage() const;
  // Called on the main thread with a non-empty ExceptionMessage after the object is gone.
  // The default raises Exception with the message there. Set before the thread starts.
  TExceptionProc OnException() const;
  void SetOnException(TExceptionProc AProc);
  // The bag; the client fills it before UnHoldThread, the thread reads it after WaitForParams.
  TParams* ThreadParams() const;

  // Makes the hold event non-signalled, unless termination has been requested.
  void HoldThread();
  void UnHoldThread();

 protected:
  TThreadExt();

  // Body of an anonymous thread: runs the procedure; an exception ends the body, keeps its
  // message and requests termination. Inheritable threads override it.
  void Execute() override;
  // Worker thread: waits on the hold event, then takes the parameters with MountParams.
  void WaitForParams();
  // Inheritable threads must override these; for anonymous threads they do nothing.
  virtual void MountParams();
  virtual void Initializing();
  virtual void UnInitializing();

  void DestroySequence();

 private:
  friend class TThreadFactory;
  void Construct(TExecProc AExecProc, TRegProc ARegProc, TUnRegProc AUnregProc, bool ASuspended,
                 bool AFreeOnTerminate);
  void MustBeOverloaded(const char* AMethod) const;

  mutable CriticalSection FCriticalSection;  // guards FEventHold, FExceptionMessage, FOnException
  mutable CriticalSection FParamsCriticalSection;  // guards FParams
  TThreadType FThreadType = ttInheritable;
  std::unique_ptr<TParams> FParams;
  ManualResetEvent FEventHold{true};
  TRegProc FRegProc;
  TUnRegProc FUnregProc;
  TExecProc FExecProc;
  std::string FExceptionMessage;
  TExceptionProc FOnException;
  bool fConstructed = false;  // Initializing succeeded: the destroy sequence applies
  bool fDestroyed = false;
};

}  // namespace tunesorter
