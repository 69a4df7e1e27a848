#pragma once
// TCalculateHashThread: computes the missing fingerprints of a range of play list entries
// (collection/PlayListRangeThread.h: the locking and stopping they share with the tag readers).
// A thread copies its entry's file name, size and fingerprint out, stores the fingerprint and
// counts its progress, and removes itself from CalculateHashThreads when it ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collection/PlayListRangeThread.h"
#include "framework/LockedListExt.h"

namespace tunesorter {

class InUseSnapshot;
class TCalculateHashThread;

// The bookkeeping of one run of hash threads (see CalculateHashes in collection/Duplicates.h),
// alive only during that run. CalculateHashThreads: the running threads; its creator keeps it
// locked while it starts and registers them, each thread removes itself. HashProgressCount:
// entries processed, written under the run's shared lock, read by the waiting thread without
// it. HashInUse: the in-use test of the run's files (none: locks are not looked at).
extern TLockedListExt<TCalculateHashThread>* CalculateHashThreads;
extern std::atomic<float> HashProgressCount;
extern const InUseSnapshot* HashInUse;

class TCalculateHashThread final : public TPlayListRangeThread {
 public:
  // Computes the fingerprint of one entry's file (empty when it cannot). The default reads the
  // file (collection/FileFingerprint.h).
  using TFingerprintProc =
      std::function<std::string(const std::string& AFileName, int32_t AScannedSize)>;

  // The caller holds CalculateHashThreads' lock until it has registered the thread.
  TCalculateHashThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex, uint16_t AFinishIndex,
                       CriticalSection* APlayListAccessCriticalSection)
      : TPlayListRangeThread(AList, AStartIndex, AFinishIndex, APlayListAccessCriticalSection) {}

  // Replaces the fingerprint computation of every thread (tests pace the threads with it); an
  // empty procedure restores the default. Call only while no hash thread runs.
  static void SetFingerprintProc(TFingerprintProc AProc);

 protected:
  void FillEntry(uint32_t AIndex) override;
  void Leave() override;
};

}  // namespace tunesorter
