#pragma once
// ScopeExit: runs a procedure when the scope it was made in is left, however it is left (an
// early return, an exception). The procedure must not throw.
//
//   list.LockList();
//   ScopeExit unlock([&] { list.UnlockList(); });

#include <utility>

namespace tunesorter {

template <class Proc>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Proc AProc) : fProc(std::move(AProc)) {}
  ~ScopeExit() { fProc(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Proc fProc;
};

}  // namespace tunesorter
