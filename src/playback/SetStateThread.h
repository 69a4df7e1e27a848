#pragma once
// TSetStateThread: the only way the play state changes. SetState stores the state (under
// AppState.Lock), has the composition take it, shows it in the tray menu and, when asked,
// renders it on the active window through a short-lived worker whose body runs on the main
// thread; the caller waits for all of it. At most one worker exists at a time.
//
// Threading: SetState may be called from the main thread and from workers. Calls are
// serialised (TSerialCallLock), so each caller owns the worker it made and no caller frees
// another's; a call made on the main thread while another is waiting there (a queued call
// served during the wait) nests.

#include <mutex>

#include "app/AppState.h"
#include "framework/BaseThread.h"

namespace tunesorter {

// A lock for calls that wait for the main thread while they hold it: taken on the main thread
// it keeps serving the main thread's synchronised and queued calls until it is free, so a
// worker that holds it and waits for the main thread always finishes. Recursive: a call
// served during such a wait may take it again on the main thread.
class TSerialCallLock {
 public:
  void lock();
  void unlock();

 private:
  std::recursive_mutex fMutex;
};

class TSetStateThread final : public TBaseThread {
 public:
  static void SetState(TPlayState AState, bool ANeedRender);
  // The worker that exists now, if any (checked at shut-down).
  static TSetStateThread* Current();

  explicit TSetStateThread(TPlayState AState);
  ~TSetStateThread() override;

 protected:
  void Execute() override;

 private:
  TPlayState fState;
};

}  // namespace tunesorter
