#pragma once
// TFormExt: the window base with deferred close.
//
// A TFormExt owns a thread factory for the short-lived workers of the window. Its close
// goes through its own handlers: the first close request asks the descendant's
// FormCloseQuery; when that agrees, the request is refused for now, the factory is asked to
// finish all its threads, and when the last one has ended the window closes itself again,
// which now succeeds and runs the descendant's FormClose. Close requests that arrive while
// the threads are being finished are refused (the pending close will happen). Destroying the
// window frees the factory.
//
// Main thread only.

#include <memory>

#include "framework/ThreadFactory.h"
#include "platform/ui/Form.h"

namespace tunesorter {

class TFormExt : public ui::Form {
 public:
  TFormExt();
  ~TFormExt() override;

  TThreadFactory& ThreadFactory() { return *fThreadFactory; }

  // True from the agreed close request until the threads have finished.
  bool IsFinishingThreads() const { return fCloseStage == TCloseStage::csFinishing; }

 protected:
  // The descendant's close query: set ACanClose to false to keep the window open.
  virtual void FormCloseQuery(bool& ACanClose);
  // The descendant's close: runs when the window really closes; may change the action.
  virtual void FormClose(ui::CloseAction& AAction);

 private:
  enum class TCloseStage { csOpen, csFinishing, csFinished };
  void CloseQueryHandler(bool& ACanClose);
  void CloseHandler(ui::CloseAction& AAction);

  std::unique_ptr<TThreadFactory> fThreadFactory;
  TCloseStage fCloseStage = TCloseStage::csOpen;
};

}  // namespace tunesorter
