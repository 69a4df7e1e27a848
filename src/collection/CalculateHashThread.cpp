#include "collection/CalculateHashThread.h"

#include "collection/FileFingerprint.h"
#include "platform/MainThread.h"

namespace tunesorter {

TLockedListExt<TCalculateHashThread>* CalculateHashThreads = nullptr;
std::atomic<float> HashProgressCount{0.0f};
const InUseSnapshot* HashInUse = nullptr;

namespace {

TCalculateHashThread::TFingerprintProc& FingerprintProc() {
  static TCalculateHashThread::TFingerprintProc proc;
  return proc;
}

}  // namespace

TCalculateHashThread::TCalculateHashThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex,
                                           uint16_t AFinishindex,
                                           CriticalSection* APlayListAccessCriticalSection)
    : Thread(false),
      fList(AList),
      fStartIndex(AStartIndex),
      fFinishIndex(AFinishindex),
      fPlayListAccessCriticalSection(APlayListAccessCriticalSection) {
  SetFreeOnTerminate(true);
}

void TCalculateHashThread::SetFingerprintProc(TFingerprintProc AProc) {
  FingerprintProc() = std::move(AProc);
}

void TCalculateHashThread::Execute() {
  fThreadStarted = true;
  const TFingerprintProc& proc = FingerprintProc();
  for (uint32_t i = fStartIndex; i <= fFinishIndex && !Terminated(); ++i) {
    std::string fileName;
    std::string hash;
    int32_t scannedSize;
    {
      CriticalSectionLock lock(*fPlayListAccessCriticalSection);
      const TMP3Tag& entry = (*fList)[i];
      hash = entry.Hash;
      if (hash.empty()) fileName = entry.FileName;
      scannedSize = entry.FileSize;
    }
    // The file is read without the lock. A file in use keeps an empty fingerprint.
    if (hash.empty())
      hash = proc ? proc(fileName, scannedSize)
                  : GetFileFingerprint(fileName, scannedSize, HashInUse);
    {
      CriticalSectionLock lock(*fPlayListAccessCriticalSection);
      (*fList)[i].Hash = std::move(hash);
      HashProgressCount.store(HashProgressCount.load() + 1.0f);
    }
  }
  // Past this call the run may end at any moment: touch nothing of it afterwards.
  CalculateHashThreads->Remove(this);
  MainThread::NotifyWake();
}

}  // namespace tunesorter
