#pragma once
// The title refresh: the title, file and duration labels of the active window, the tray
// icon's hint and, in the play-list window, the current row.
//
// Two ways: RefreshTitleNow on the main thread, and TRefreshTitleThread, a worker that reads
// the state on its own thread and queues each display change to the main thread.
// RefreshTitleAsync starts a free-on-terminate factory worker that queues RefreshTitleNow.

#include <functional>
#include <string>

#include "framework/BaseThread.h"

namespace tunesorter {

class TThreadFactory;

// The texts of the current composition.
struct TTitleTexts {
  std::string Title;     // "Title: " + the play-list entry's title
  std::string File;      // "File: " + AppState.sComposition
  std::string Duration;  // the composition's length as minutes and seconds
  std::string TrayHint;  // title text, line feed, carriage return, file text
};

// Computes the texts from AppState, the play list and Composition (duration 0 without one).
// Any thread.
TTitleTexts ComputeTitleTexts();

// The refresh on the main thread (TControlFunctions.RefreshTitle). Main thread only.
void RefreshTitleNow();
// Starts a free-on-terminate worker of AFactory that queues RefreshTitleNow and ends
// (TFunctions.RefreshTitle). Returns at once.
void RefreshTitleAsync(TThreadFactory& AFactory);

// Connections to the views that show the title besides the main window; both are called on
// the main thread, and an empty one shows nothing.
// The tray icon's hint.
void SetTrayHintHandler(std::function<void(const std::string&)> AHandler);
// The play-list window's row update (current row marked and scrolled into view).
void SetPlayListRowsHandler(std::function<void()> AHandler);

class TRefreshTitleThread final : public TBaseThread {
 public:
  // Runs a new refresh thread, waits for its end and frees it. Calls are serialised (as
  // TSetStateThread::SetState's are), so each caller frees only the thread it made. On the main
  // thread the queued changes may run during the wait or right after it.
  static void RefreshTitle();
  // The refresh thread that exists now, if any (checked at shutdown).
  static TRefreshTitleThread* Current();

  TRefreshTitleThread();
  ~TRefreshTitleThread() override;

 protected:
  void Execute() override;
};

}  // namespace tunesorter
