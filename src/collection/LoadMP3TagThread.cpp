#include "collection/LoadMP3TagThread.h"

#include "platform/MainThread.h"

namespace tunesorter {

TLockedListExt<TLoadMP3TagThread>* LoadMP3TagThreads = nullptr;
std::atomic<float> TagProgressCount{0.0f};

namespace {

TLoadMP3TagThread::TReadTagProc& ReadTagProc() {
  static TLoadMP3TagThread::TReadTagProc proc;
  return proc;
}

// ReadMP3Tag that also tells whether the file was there: it leaves the entry alone otherwise.
bool ReadEntry(TMP3Tag& AEntry, const std::string& AFileName) {
  const auto& proc = ReadTagProc();
  AEntry.FileName.clear();
  if (proc)
    proc(AEntry, AFileName);
  else
    ReadMP3Tag(AEntry, AFileName);
  return !AEntry.FileName.empty();
}

}  // namespace

TLoadMP3TagThread::TLoadMP3TagThread(std::vector<TMP3Tag>* AList, uint16_t AStartIndex,
                                     uint16_t AFinishindex,
                                     CriticalSection* APlayListAccessCriticalSection)
    : Thread(false),
      fList(AList),
      fStartIndex(AStartIndex),
      fFinishIndex(AFinishindex),
      fPlayListAccessCriticalSection(APlayListAccessCriticalSection) {
  SetFreeOnTerminate(true);
}

void TLoadMP3TagThread::SetReadTagProc(TReadTagProc AProc) {
  ReadTagProc() = std::move(AProc);
}

void TLoadMP3TagThread::Execute() {
  fThreadStarted = true;
  for (uint32_t i = fStartIndex; i <= fFinishIndex && !Terminated(); ++i) {
    TMP3Tag entry;
    bool unread;
    {
      CriticalSectionLock lock(*fPlayListAccessCriticalSection);
      entry = (*fList)[i];
      unread = entry.FileSize <= 0;
    }
    // The file is read without the lock; an entry whose file has vanished keeps its values.
    const std::string fileName = unread ? std::move(entry.FileName) : std::string();
    const bool found = unread && ReadEntry(entry, fileName);
    {
      CriticalSectionLock lock(*fPlayListAccessCriticalSection);
      if (found) (*fList)[i] = std::move(entry);
      TagProgressCount.store(TagProgressCount.load() + 1.0f);
    }
  }
  // Past this call the run may end at any moment: touch nothing of it afterwards.
  LoadMP3TagThreads->Remove(this);
  MainThread::NotifyWake();
}

}  // namespace tunesorter
