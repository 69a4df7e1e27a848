#pragma once
// TLockedListExt<T>: a list of references to T guarded by one re-entrant lock.
//
// Every operation takes the lock for its own duration; a caller that needs several steps to be
// atomic holds it with LockList/UnlockList (on one thread). The elements are not owned.
// All operations are thread-safe.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/Exceptions.h"

namespace tunesorter {

// Search direction of TLockedListExt::RemoveItem.
enum class TDirection { FromBeginning, FromEnd };

template <class T>
class TLockedListExt {
 public:
  using TList = std::vector<T*>;

  TLockedListExt() = default;
  ~TLockedListExt() {
    std::lock_guard lock(FLock);
    FList.clear();
  }
  TLockedListExt(const TLockedListExt&) = delete;
  TLockedListExt& operator=(const TLockedListExt&) = delete;

  // Takes the lock and returns the inner list; pair with UnlockList on the same thread.
  TList& LockList() {
    FLock.lock();
    return FList;
  }
  void UnlockList() { FLock.unlock(); }

  void Add(T* AItem) {
    std::lock_guard lock(FLock);
    FList.push_back(AItem);
  }

  void Clear() {
    std::lock_guard lock(FLock);
    FList.clear();
  }

  void Remove(T* AItem) { RemoveItem(AItem, TDirection::FromBeginning); }

  // Removes the first (FromBeginning) or last (FromEnd) occurrence of AItem, if any.
  void RemoveItem(T* AItem, TDirection ADirection) {
    std::lock_guard lock(FLock);
    if (ADirection == TDirection::FromBeginning) {
      auto it = std::find(FList.begin(), FList.end(), AItem);
      if (it != FList.end()) FList.erase(it);
    } else {
      auto it = std::find(FList.rbegin(), FList.rend(), AItem);
      if (it != FList.rend()) FList.erase(std::next(it).base());
    }
  }

  uint16_t Count() const {
    std::lock_guard lock(FLock);
    return static_cast<uint16_t>(FList.size());
  }

  T* Item(int32_t AIndex) const {
    std::lock_guard lock(FLock);
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FList.size())
      throw Exception("TLockedListExt<T>.Item Index out of range");
    return FList[static_cast<size_t>(AIndex)];
  }

 private:
  mutable std::recursive_mutex FLock;
  TList FList;
};

}  // namespace tunesorter
