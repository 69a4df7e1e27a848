#pragma once
// TDeleteCompositionFromPlaylistThread: removes one composition from the play list (and its row
// from the play-list window when that window is the active one). The removal runs on the main
// thread, where the play list lives; the caller waits for it. Deletions are serialised, so at
// most one deletion worker exists at a time (a call served on the main thread during another
// call's wait nests).
//
// Threading: DeleteComposition may be called from any thread.

#include <functional>
#include <string>

#include "framework/BaseThread.h"

namespace tunesorter {

class TDeleteCompositionFromPlaylistThread final : public TBaseThread {
 public:
  // Removes the first play-list entry whose FileName equals ACompositionName exactly (nothing
  // when there is none); returns when done. An error of the removal passes to the caller.
  static void DeleteComposition(const std::string& ACompositionName);
  // The worker that exists now, if any.
  static TDeleteCompositionFromPlaylistThread* Current();

  explicit TDeleteCompositionFromPlaylistThread(std::string ACompositionName);
  ~TDeleteCompositionFromPlaylistThread() override;

 protected:
  void Execute() override;

 private:
  std::string fCompositionName;
};

// The play-list window connects here: called on the main thread, after the entry has left the
// play list, with the deleted name, while the play-list window is the active window; it
// removes that composition's row, renumbers the rows and sets the total. Empty: no rows.
void SetDeleteCompositionRowHandler(std::function<void(const std::string&)> AHandler);

}  // namespace tunesorter
