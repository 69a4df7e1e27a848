#pragma once
// TPlayListRangeThread: the shape shared by the workers that fill a range of play list entries
// in parallel (the tag readers and the fingerprint threads).
//
// The workers of one run share APlayListAccessCriticalSection and hold it only to copy an
// entry out and to store what they made of it; the file itself is read outside the lock, so
// the workers really read in parallel. A worker stops between entries when its termination is
// requested, and leaves its run (Leave) when it ends.

#include <atomic>
#include <cstdint>
#include <vector>

#include "collection/MP3Tag.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {

class TPlayListRangeThread : public Thread {
 public:
  bool ThreadStarted() const { return fThreadStarted; }

 protected:
  // Started at creation (Thread::New), freed on termination. AList must keep its length while
  // the worker runs; its entries AStartIndex..AFinishIndex are read and written only under
  // APlayListAccessCriticalSection.
  TPlayListRangeThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex, uint16_t AFinishIndex,
                       CriticalSection* APlayListAccessCriticalSection);

  // Fills entry AIndex (called for each index of the range, in order, until terminated).
  virtual void FillEntry(uint32_t AIndex) = 0;
  // Removes the worker from its run's list. Past this call the run may end at any moment: the
  // worker touches nothing of it afterwards.
  virtual void Leave() = 0;

  void Execute() final;

  std::vector<TMP3Tag>& List() { return *fList; }
  CriticalSection& PlayListAccess() { return *fPlayListAccessCriticalSection; }

 private:
  std::vector<TMP3Tag>* fList;
  uint16_t fStartIndex;
  uint16_t fFinishIndex;
  std::atomic<bool> fThreadStarted{false};
  CriticalSection* fPlayListAccessCriticalSection;
};

}  // namespace tunesorter
