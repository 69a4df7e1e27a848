#include "app/ParamCatcherThread.h"

#include "app/CommandTable.h"
#include "app/Program.h"
#include "platform/MainThread.h"

namespace tunesorter {

namespace {
std::unique_ptr<TParamCatcherThread> gParamCatcher;
}  // namespace

bool StartParamCatcher(const std::string& AFileName) {
  if (!gParamCatcher) gParamCatcher.reset(Thread::New<TParamCatcherThread>(AFileName));
  return gParamCatcher->GetMemoryFileCreationResult();
}

void StopParamCatcher() {
  if (!gParamCatcher) return;
  gParamCatcher->Terminate();
  gParamCatcher.reset();  // waits for the thread and releases the shared memory
}

TParamCatcherThread::TParamCatcherThread(const std::string& AFileName)
    : Thread(false), fMemoryFile(TakeClaimedMemoryFile(AFileName)), fFileName(AFileName) {
  try {
    if (fMemoryFile) {
      fMemoryFile->CreateMemoryFile();  // the program's claim, opened for messages now
    } else {
      fMemoryFile = std::make_unique<TMemoryFile>(AFileName);
      if (!fMemoryFile->ExistsMemoryFile()) fMemoryFile->CreateMemoryFile();
    }
    fMemoryFileCreationResult = true;
  } catch (const TExceptionContainer&) {
    fMemoryFileCreationResult = false;
  }
}

TParamCatcherThread::~TParamCatcherThread() {
  Terminate();
  // Also when the thread has not reached Execute yet: it must not run on a half-destroyed
  // object.
  WaitFor();
  fMemoryFile->FreeMemoryFile();
}

void TParamCatcherThread::Execute() {
  fIsStarted = true;
  if (!fMemoryFileCreationResult) return;
  fMemoryFile->OpenMemoryFile();
  TPollState state;
  state.LastBytes.fill(0);  // the region starts cleared
  while (!Terminated()) {
    Poll(state);
    Sleep(kPollMilliseconds);
  }
  fMemoryFile->CloseMemoryFile();
}

void TParamCatcherThread::Poll(TPollState& AState) {
  // Almost every poll finds the region as it was: its bytes are compared with the last ones,
  // and the text is decoded only when they changed.
  fMemoryFile->ReadRawFromMemoryFile(AState.Bytes);
  if (AState.Bytes == AState.LastBytes) return;
  // A writer copies its message while we may be reading: take a text only when two reads in a
  // row agree, so half a message is never acted on.
  fMemoryFile->ReadRawFromMemoryFile(AState.Again);
  if (AState.Again != AState.Bytes) return;
  AState.LastBytes = AState.Bytes;
  std::string text = SharedMemory::DecodeText(AState.Bytes);
  // Bytes after the message may differ while the message is the same one.
  if (text == AState.LastText) return;
  AState.LastText = std::move(text);
  const TCommandMessage message = ParseCommandMessage(AState.LastText);
  try {
    DispatchCommand(message.Code, message.Argument);
  } catch (...) {
    // A failing command is reported on the main thread; the catcher keeps listening.
    MainThread::Queue([error = std::current_exception()] { MainThread::HandleException(error); });
  }
}

}  // namespace tunesorter
