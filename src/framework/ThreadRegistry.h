#pragma once
// TThreadRegistry<T>: the threads alive that a factory made, guarded by the list's own lock.
// Entries are references, not owned; one thread may be entered twice. Thread-safe.

#include <algorithm>
#include <cstdint>
#include <functional>

#include "framework/Exceptions.h"
#include "framework/LockedListExt.h"
#include "platform/ScopeExit.h"

namespace tunesorter {

template <class T>
class TThreadRegistry {
 public:
  bool RegisterThread(T* AThread) {
    FThreadList.Add(AThread);
    return true;
  }

  // Removes the first entry of AThread, if any.
  void UnRegisterThread(T* AThread) {
    Locked([&](typename TLockedListExt<T>::TList& AList) {
      try {
        auto it = std::find(AList.begin(), AList.end(), AThread);
        if (it != AList.end()) AList.erase(it);
      } catch (...) {
        throw Exception("UnRegisterThread: remove thread error");
      }
    });
  }

  T* ThreadByIndex(uint16_t AIndex) {
    T* thread = nullptr;
    Locked([&](typename TLockedListExt<T>::TList& AList) {
      if (AIndex >= AList.size()) throw Exception("ThreadByIndex: Index out of range");
      thread = AList[AIndex];
    });
    return thread;
  }

  uint16_t Count() const { return FThreadList.Count(); }

  // Runs AProc with the entries while holding the lock. A registered thread cannot finish
  // unregistering itself meanwhile, so its object stays valid during AProc.
  void Locked(const std::function<void(typename TLockedListExt<T>::TList&)>& AProc) {
    auto& list = FThreadList.LockList();
    ScopeExit unlock([this] { FThreadList.UnlockList(); });
    AProc(list);
  }

 private:
  TLockedListExt<T> FThreadList;
};

}  // namespace tunesorter
