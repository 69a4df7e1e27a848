#pragma once
// TLoadMP3TagThread: fills a range of play list entries whose metadata has not been read.
//
// Readers of one run share APlayListAccessCriticalSection. A reader holds it only to copy its
// entry out, to store the entry read and to count its progress; the file itself is read
// outside the lock, so the readers really work in parallel. A reader stops between entries
// when its termination is requested, and removes itself from LoadMP3TagThreads when it ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collection/MP3Tag.h"
#include "framework/LockedListExt.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {

class TLoadMP3TagThread;

// The bookkeeping of one run of readers (see TPlayList::GeneratePlayList), alive only during
// that run. LoadMP3TagThreads: the running readers; its creator keeps it locked while it
// starts and registers them, each reader removes itself. TagProgressCount: entries processed,
// written under the run's shared lock, read by the waiting thread without it.
extern TLockedListExt<TLoadMP3TagThread>* LoadMP3TagThreads;
extern std::atomic<float> TagProgressCount;

class TLoadMP3TagThread final : public Thread {
 public:
  // Reads the tag of one file; ReadMP3Tag unless replaced.
  using TReadTagProc = std::function<bool(TMP3Tag& AEntry, const std::string& AFileName)>;

  // Started at creation (Thread::New), freed on termination. The caller holds
  // LoadMP3TagThreads' lock until it has registered the thread. AList must keep its length
  // while the thread runs; its entries AStartIndex..AFinishindex are read and written only
  // under APlayListAccessCriticalSection.
  TLoadMP3TagThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex, uint16_t AFinishindex,
                    CriticalSection* APlayListAccessCriticalSection);

  bool ThreadStarted() const { return fThreadStarted; }

  // Replaces the tag reading of every reader (tests use it to pace the readers); an empty
  // procedure restores ReadMP3Tag. Call only while no reader runs.
  static void SetReadTagProc(TReadTagProc AProc);

 protected:
  void Execute() override;

 private:
  std::vector<TMP3Tag>* fList;
  uint16_t fStartIndex;
  uint16_t fFinishIndex;
  std::atomic<bool> fThreadStarted{false};
  CriticalSection* fPlayListAccessCriticalSection;
};

}  // namespace tunesorter
