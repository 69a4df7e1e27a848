#include "framework/ThreadFactory.h"

#include "platform/Thread.h"

namespace tunesorter {

TThreadFactory::TThreadFactory()
    : FThreadRegistry(std::make_shared<TThreadRegistry<TThreadExt>>()),
      FAfterFinishProc(std::make_shared<TAfterFinish>()) {}

TThreadFactory::~TThreadFactory() = default;

TRegProc TThreadFactory::RegProc() const {
  return [registry = std::weak_ptr(FThreadRegistry),
          afterFinish = std::weak_ptr(FAfterFinishProc)](TThreadExt* AThread) {
    if (auto alive = registry.lock()) alive->RegisterThread(AThread);
    // A thread made while the factory finishes is asked to end from its start, like those
    // that were there when the finishing began.
    if (auto finishing = afterFinish.lock(); finishing && finishing->fFinishing) {
      AThread->Terminate();
      AThread->UnHoldThread();
    }
  };
}

TUnRegProc TThreadFactory::UnregProc() const {
  return [registry = std::weak_ptr(FThreadRegistry)](TThreadExt* AThread) {
    if (auto alive = registry.lock()) alive->UnRegisterThread(AThread);
  };
}

TThreadExt* TThreadFactory::CreateThread(TExecProc AExecProc, bool ASuspended) {
  return TThreadExt::Create(std::move(AExecProc), RegProc(), UnregProc(), ASuspended, false);
}

TThreadExt* TThreadFactory::CreateFreeOnTerminateThread(TExecProc AExecProc, bool ASuspended) {
  return TThreadExt::Create(std::move(AExecProc), RegProc(), UnregProc(), ASuspended, true);
}

void TThreadFactory::TerminateAllThreads() {
  // The walk holds the registry's lock: a thread that ends meanwhile blocks in its destroy
  // sequence until the walk is done, so every entry is alive while it is touched. Nothing here
  // waits for a thread, so holding the lock cannot deadlock.
  FThreadRegistry->Locked([](TLockedListExt<TThreadExt>::TList& AList) {
    for (size_t i = AList.size(); i-- > 0;) {
      AList[i]->Terminate();
      AList[i]->UnHoldThread();
    }
  });
}

void TThreadFactory::FinishAllThreads(std::function<void()> AAfterFinishProc) {
  {
    std::lock_guard lock(FAfterFinishProc->fLock);
    FAfterFinishProc->fProc = std::move(AAfterFinishProc);
  }
  FAfterFinishProc->fFinishing = true;
  TerminateAllThreads();
  AnonymousThread* waiter = AnonymousThread::Create([registry = FThreadRegistry] {
    while (registry->Count() > 0) Thread::Sleep(400);
  });
  waiter->SetOnTerminate([afterFinish = std::weak_ptr(FAfterFinishProc)] {
    auto alive = afterFinish.lock();
    if (!alive) return;  // the factory is gone
    std::function<void()> proc;
    {
      std::lock_guard lock(alive->fLock);
      proc = alive->fProc;
    }
    alive->fFinishing = false;
    if (proc) proc();
  });
  waiter->Start();
}

void TThreadFactory::RegisterThread(TThreadExt* AThread) {
  FThreadRegistry->RegisterThread(AThread);
  TUnRegProc previous = std::move(AThread->FUnregProc);
  AThread->FUnregProc = [previous, own = UnregProc()](TThreadExt* AItself) {
    if (previous) previous(AItself);
    own(AItself);
  };
  AThread->SetFreeOnTerminate(true);
}

}  // namespace tunesorter
