#pragma once
// TThreadFactory: makes TThreadExt workers that enter its registry when constructed and leave
// it when destroyed, stops them all, and reports when the last one is gone.
//
// A registered thread unregisters in its destroy sequence, while its object is still whole,
// so TerminateAllThreads can walk the registry under its lock without touching a freed
// thread. Destroying the factory leaves the threads alone; those still alive then unregister
// from nothing, and a pending FinishAllThreads no longer calls its closure.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "framework/ThreadExt.h"
#include "framework/ThreadRegistry.h"

namespace tunesorter {

class TThreadFactory {
 public:
  TThreadFactory();
  ~TThreadFactory();
  TThreadFactory(const TThreadFactory&) = delete;
  TThreadFactory& operator=(const TThreadFactory&) = delete;

  // An anonymous thread running AExecProc, not freed on termination (its owner deletes it).
  TThreadExt* CreateThread(TExecProc AExecProc, bool ASuspended);
  // An anonymous thread that frees itself when its body ends.
  TThreadExt* CreateFreeOnTerminateThread(TExecProc AExecProc, bool ASuspended);
  // An inheritable thread of class T (a TThreadExt subclass), not freed on termination.
  template <class T>
  T* CreateThreadClassOf(bool ASuspended) {
    return TThreadExt::Create<T>(nullptr, RegProc(), UnregProc(), ASuspended, false);
  }
  // The same, freeing itself when its body ends.
  template <class T>
  T* CreateFreeOnTerminateThreadClassOf(bool ASuspended) {
    return TThreadExt::Create<T>(nullptr, RegProc(), UnregProc(), ASuspended, true);
  }

  // Requests termination of every registered thread, last registered first, and releases its
  // hold event so that a thread parked there sees the request.
  void TerminateAllThreads();
  // Stores AAfterFinishProc, terminates all threads and returns at once; a waiter thread
  // polls the registry every 400 ms until it is empty, and then AAfterFinishProc runs on the
  // main thread. A thread created meanwhile is terminated as it registers. Called on the main
  // thread.
  void FinishAllThreads(std::function<void()> AAfterFinishProc);
  // Enters a thread made elsewhere (not started yet) into the registry: it leaves the
  // registry when it is destroyed, and it frees itself on termination.
  void RegisterThread(TThreadExt* AThread);

  TThreadRegistry<TThreadExt>& ThreadRegistry() { return *FThreadRegistry; }

 private:
  struct TAfterFinish {
    std::mutex fLock;
    std::function<void()> fProc;
    std::atomic<bool> fFinishing{false};
  };
  TRegProc RegProc() const;
  TUnRegProc UnregProc() const;

  std::shared_ptr<TThreadRegistry<TThreadExt>> FThreadRegistry;
  std::shared_ptr<TAfterFinish> FAfterFinishProc;
};

}  // namespace tunesorter
