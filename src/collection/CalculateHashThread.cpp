/*
 * Fills in one play-list entry's fingerprint per call, sharing the entry list and its lock with
 * the other threads of the same hash run.
 */
#include "collection/CalculateHashThread.h"

#include "collection/FileFingerprint.h"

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

void TCalculateHashThread::SetFingerprintProc(TFingerprintProc AProc) {
  FingerprintProc() = std::move(AProc);
}

// Copies what it needs under the lock, computes without it and stores under it again; an entry
// whose fingerprint is already known reads no file but is still counted in HashProgressCount.
void TCalculateHashThread::FillEntry(uint32_t AIndex) {
  std::string fileName;
  std::string hash;
  int32_t scannedSize;
  {
    CriticalSectionLock lock(PlayListAccess());
    const TMP3Tag& entry = List()[AIndex];
    hash = entry.Hash;
    if (hash.empty()) fileName = entry.FileName;
    scannedSize = entry.FileSize;
  }
  // The file is read without the lock. A file in use keeps an empty fingerprint.
  if (hash.empty()) {
    const TFingerprintProc& proc = FingerprintProc();
    hash =
        proc ? proc(fileName, scannedSize) : GetFileFingerprint(fileName, scannedSize, HashInUse);
  }
  CriticalSectionLock lock(PlayListAccess());
  List()[AIndex].Hash = std::move(hash);
  HashProgressCount.store(HashProgressCount.load() + 1.0f);
}

void TCalculateHashThread::Leave() {
  // CalculateHashes clears CalculateHashThreads only once this list is empty, so the pointer is
  // set whenever a thread leaves.
  CalculateHashThreads->Remove(this);
}

}  // namespace tunesorter
