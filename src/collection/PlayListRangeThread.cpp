#include "collection/PlayListRangeThread.h"

#include "platform/MainThread.h"

namespace tunesorter {

TPlayListRangeThread::TPlayListRangeThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex,
                                           uint16_t AFinishIndex,
                                           CriticalSection* APlayListAccessCriticalSection)
    : Thread(false),
      fList(AList),
      fStartIndex(AStartIndex),
      fFinishIndex(AFinishIndex),
      fPlayListAccessCriticalSection(APlayListAccessCriticalSection) {
  SetFreeOnTerminate(true);
}

void TPlayListRangeThread::Execute() {
  fThreadStarted = true;
  for (uint32_t i = fStartIndex; i <= fFinishIndex && !Terminated(); ++i) FillEntry(i);
  Leave();
  // The run's waiting thread may be the main thread, sleeping in its event wait.
  MainThread::NotifyWake();
}

}  // namespace tunesorter
