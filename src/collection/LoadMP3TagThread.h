#pragma once
// TLoadMP3TagThread: fills a range of play list entries whose metadata has not been read
// (collection/PlayListRangeThread.h: the locking and stopping they share with the fingerprint
// threads). A reader copies its entry out, stores the entry read and counts its progress, and
// removes itself from LoadMP3TagThreads when it ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collection/PlayListRangeThread.h"
#include "framework/LockedListExt.h"

namespace tunesorter {

class TLoadMP3TagThread;

// The bookkeeping of one run of readers (see TPlayList::GeneratePlayList), alive only during
// that run. LoadMP3TagThreads: the running readers; its creator keeps it locked while it
// starts and registers them, each reader removes itself. TagProgressCount: entries processed,
// written under the run's shared lock, read by the waiting thread without it.
extern TLockedListExt<TLoadMP3TagThread>* LoadMP3TagThreads;
extern std::atomic<float> TagProgressCount;

class TLoadMP3TagThread final : public TPlayListRangeThread {
 public:
  // Reads the tag of one file; ReadMP3Tag unless replaced.
  using TReadTagProc = std::function<bool(TMP3Tag& AEntry, const std::string& AFileName)>;

  // The caller holds LoadMP3TagThreads' lock until it has registered the thread.
  TLoadMP3TagThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex, uint16_t AFinishIndex,
                    CriticalSection* APlayListAccessCriticalSection)
      : TPlayListRangeThread(AList, AStartIndex, AFinishIndex, APlayListAccessCriticalSection) {}

  // Replaces the tag reading of every reader (tests use it to pace the readers); an empty
  // procedure restores ReadMP3Tag. Call only while no reader runs.
  static void SetReadTagProc(TReadTagProc AProc);

 protected:
  void FillEntry(uint32_t AIndex) override;
  void Leave() override;
};

}  // namespace tunesorter
