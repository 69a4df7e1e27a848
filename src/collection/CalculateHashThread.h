#pragma once
// TCalculateHashThread: computes the missing fingerprints of a range of play list entries.
//
// The threads of one run share APlayListAccessCriticalSection. A thread holds it only to copy
// its entry's file name, size and fingerprint out, and to store the fingerprint and count its
// progress; the file itself is read outside the lock, so the threads read in parallel. A thread
// stops between entries when its termination is requested, and removes itself from
// CalculateHashThreads when it ends.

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

class TCalculateHashThread final : public Thread {
 public:
  // Computes the fingerprint of one entry's file (empty when it cannot). The default reads the
  // file (collection/FileFingerprint.h).
  using TFingerprintProc = std::function<std::string(const std::string& AFileName,
                                                     int32_t AScannedSize)>;

  // Started at creation (Thread::New), freed on termination. The caller holds
  // CalculateHashThreads' lock until it has registered the thread. AList must keep its length
  // while the thread runs; its entries AStartIndex..AFinishindex are read and written only
  // under APlayListAccessCriticalSection.
  TCalculateHashThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex, uint16_t AFinishindex,
                       CriticalSection* APlayListAccessCriticalSection);

  bool ThreadStarted() const { return fThreadStarted; }

  // Replaces the fingerprint computation of every thread (tests pace the threads with it); an
  // empty procedure restores the default. Call only while no hash thread runs.
  static void SetFingerprintProc(TFingerprintProc AProc);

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
