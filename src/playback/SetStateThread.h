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

#include "app/AppState.h"
#include "framework/BaseThread.h"
#include "framework/SerialCallLock.h"

namespace tunesorter {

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
