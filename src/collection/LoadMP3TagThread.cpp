#include "collection/LoadMP3TagThread.h"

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

void TLoadMP3TagThread::SetReadTagProc(TReadTagProc AProc) {
  ReadTagProc() = std::move(AProc);
}

void TLoadMP3TagThread::FillEntry(uint32_t AIndex) {
  TMP3Tag entry;
  bool unread;
  {
    CriticalSectionLock lock(PlayListAccess());
    entry = List()[AIndex];
    unread = entry.FileSize <= 0;
  }
  // The file is read without the lock; an entry whose file has vanished keeps its values.
  const std::string fileName = unread ? std::move(entry.FileName) : std::string();
  const bool found = unread && ReadEntry(entry, fileName);
  CriticalSectionLock lock(PlayListAccess());
  if (found) List()[AIndex] = std::move(entry);
  TagProgressCount.store(TagProgressCount.load() + 1.0f);
}

void TLoadMP3TagThread::Leave() {
  LoadMP3TagThreads->Remove(this);
}

}  // namespace tunesorter
