#pragma once
// TagReadingRun: one run of the parallel tag readers that fill the entries of a play list
// without metadata, under the wait window.
//
// The readers use the entries and the run's bookkeeping (their list, the lock of the entries),
// which live no longer than the run: whatever way the run is left (the end, a cancel, an
// exception), its destructor stops the readers left, waits until every one has gone, clears
// LoadMP3TagThreads and ends the wait window it began.
//
// Threading: main thread (the waits serve synchronised calls meanwhile).

#include <cstdint>
#include <vector>

#include "collection/LoadMP3TagThread.h"
#include "collection/MP3Tag.h"
#include "collection/PlayList.h"
#include "framework/LockedListExt.h"
#include "platform/Sync.h"

namespace tunesorter {

class TagReadingRun {
 public:
  // AItems must outlive the run; AFeedback reports the progress and tells a cancel.
  TagReadingRun(std::vector<TMP3Tag>& AItems, const TPlayListFeedback& AFeedback);
  ~TagReadingRun();
  TagReadingRun(const TagReadingRun&) = delete;
  TagReadingRun& operator=(const TagReadingRun&) = delete;

  // Begins the wait window and starts the readers over ranges of the entries.
  void Start();
  // Shows the progress until every reader has gone; a cancel stops them.
  void WaitUntilRead();

 private:
  void StopReaders();
  void WaitForReaders(int ATimeOutMs);
  // One look at the progress: shows it, or ends the wait window when all is read; true when
  // the user cancelled.
  bool ShowProgress();

  std::vector<TMP3Tag>& fItems;
  const TPlayListFeedback& fFeedback;
  CriticalSection fPlayListAccess;
  TLockedListExt<TLoadMP3TagThread> fReaders;
  bool fWaiting = false;  // the wait window was begun
};

}  // namespace tunesorter
