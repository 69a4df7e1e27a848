/*
 * Runs each deletion as a worker thread whose only work is to have the main thread remove the
 * entry, while the caller blocks on it. gDeleteThread records the worker for Current, and a nested
 * call saves the outer worker and restores it when done.
 */
#include "collection/DeleteCompositionFromPlaylistThread.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "collection/PlayList.h"
#include "interaction/ControlsCollection.h"
#include "platform/ui/Form.h"
#include "playback/SetStateThread.h"

namespace tunesorter {

namespace {

std::atomic<TDeleteCompositionFromPlaylistThread*> gDeleteThread{nullptr};
TSerialCallLock gDeleteLock;

std::mutex gRowHandlerLock;
// RemoveEntry copies the handler under gRowHandlerLock and calls it after the lock is released, so
// the handler may itself set a new handler without blocking on the mutex.
std::function<void(const std::string&)>& RowHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

bool PlayListWindowActive() {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == TControlsCollection::kPlayListWindowName) return true;
  return false;
}

// Main thread.
void RemoveEntry(const std::string& AName) {
  if (TPlayList::Exists()) {
    std::vector<TMP3Tag>& items = TPlayList::Items();
    auto found = std::find_if(items.begin(), items.end(),
                              [&AName](const TMP3Tag& AEntry) { return AEntry.FileName == AName; });
    if (found != items.end()) items.erase(found);
  }
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(gRowHandlerLock);
    handler = RowHandler();
  }
  if (handler && PlayListWindowActive()) handler(AName);
}

void Free(TDeleteCompositionFromPlaylistThread* AThread) {
  // The exception is taken out before the delete, which frees the object that holds it, and
  // rethrown only after it, so the thread object is freed on both paths.
  AThread->WaitFor();
  std::exception_ptr error = AThread->FatalException();
  delete AThread;
  if (error) std::rethrow_exception(error);
}

}  // namespace

void SetDeleteCompositionRowHandler(std::function<void(const std::string&)> AHandler) {
  std::lock_guard lock(gRowHandlerLock);
  RowHandler() = std::move(AHandler);
}

TDeleteCompositionFromPlaylistThread* TDeleteCompositionFromPlaylistThread::Current() {
  return gDeleteThread.load();
}

TDeleteCompositionFromPlaylistThread::TDeleteCompositionFromPlaylistThread(
    std::string ACompositionName)
    : TBaseThread(true, "TDeleteCompositionFromPlaylistThread"),
      fCompositionName(std::move(ACompositionName)) {}

TDeleteCompositionFromPlaylistThread::~TDeleteCompositionFromPlaylistThread() {
  StopAndJoin();
}

void TDeleteCompositionFromPlaylistThread::DeleteComposition(const std::string& ACompositionName) {
  std::lock_guard serial(gDeleteLock);
  auto* thread = Thread::New<TDeleteCompositionFromPlaylistThread>(ACompositionName);
  // exchange keeps the worker of an enclosing call, which is put back once this one has finished.
  TDeleteCompositionFromPlaylistThread* outer = gDeleteThread.exchange(thread);
  thread->WaitFor();
  gDeleteThread = outer;
  Free(thread);
}

void TDeleteCompositionFromPlaylistThread::Execute() {
  Sync([this] { RemoveEntry(fCompositionName); });
}

}  // namespace tunesorter
