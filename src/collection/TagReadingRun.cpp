/*
 * Runs one batch of tag readers over ranges of the play list's entries and keeps the wait window
 * up meanwhile. Start opens the window and registers one reader per range. WaitUntilRead polls the
 * progress until the readers' list is empty, and it terminates them once if the user cancels. The
 * destructor stops any readers left and waits for them before the run's list and lock go away.
 */
#include "collection/TagReadingRun.h"

#include "platform/MainThread.h"
#include "platform/ScopeExit.h"
#include "platform/Thread.h"

namespace tunesorter {

namespace {
// The poll interval of the waiting thread while the readers work.
constexpr int kTagPollMs = 100;
}  // namespace

TagReadingRun::TagReadingRun(std::vector<TMP3Tag>& AItems, const TPlayListFeedback& AFeedback)
    : fItems(AItems), fFeedback(AFeedback) {
  // Published while the run lives, and cleared in the destructor only after every reader has gone.
  LoadMP3TagThreads = &fReaders;
  TagProgressCount = 0.0f;
}

TagReadingRun::~TagReadingRun() {
  StopReaders();
  WaitForReaders(-1);
  LoadMP3TagThreads = nullptr;
  if (fWaiting && fFeedback.EndWait) fFeedback.EndWait();
}

void TagReadingRun::Start() {
  const auto count = static_cast<uint32_t>(fItems.size());
  if (fFeedback.BeginWait) fFeedback.BeginWait(0, count, count);
  fWaiting = true;
  // Registered before any of them can remove itself.
  fReaders.LockList();
  const ScopeExit unlock([this] { fReaders.UnlockList(); });
  for (const auto& [first, last] : TagReaderRanges(count)) {
    // Each reader is given this same critical section, so every Add happens under the lock that
    // guards the entries.
    CriticalSectionLock lock(fPlayListAccess);
    fReaders.Add(Thread::New<TLoadMP3TagThread>(&fItems, first, last, &fPlayListAccess));
  }
}

void TagReadingRun::WaitUntilRead() {
  bool cancelled = false;
  while (fReaders.Count() > 0) {
    // The cancel is acted on only once; later rounds only wait for the terminated readers to leave
    // the list.
    if (!cancelled && ShowProgress()) {
      cancelled = true;
      StopReaders();
    }
    WaitForReaders(kTagPollMs);
  }
}

bool TagReadingRun::ShowProgress() {
  const double left = static_cast<double>(fItems.size()) - TagProgressCount.load();
  if (left > 0) {
    if (fFeedback.SetProgress) fFeedback.SetProgress(left);
  } else if (fFeedback.EndWait) {
    fFeedback.EndWait();
  }
  return fFeedback.IsCancelled && fFeedback.IsCancelled();
}

void TagReadingRun::StopReaders() {
  auto& list = fReaders.LockList();
  const ScopeExit unlock([this] { fReaders.UnlockList(); });
  for (TLoadMP3TagThread* reader : list) reader->Terminate();
}

void TagReadingRun::WaitForReaders(int ATimeOutMs) {
  // Woken at once when the last reader has gone, so the end is not kept waiting.
  MainThread::ServeUntil([this] { return fReaders.Count() == 0; }, ATimeOutMs, kTagPollMs);
}

}  // namespace tunesorter
