#include "app/ParamCatcherThread.h"

#include "app/CommandTable.h"
#include "platform/MainThread.h"

namespace tunesorter {

TParamCatcherThread* ParamCatcher = nullptr;

TParamCatcherThread::TParamCatcherThread(const std::string& AFileName)
    : Thread(false), fMemoryFile(std::make_unique<TMemoryFile>(AFileName)), fFileName(AFileName) {
  try {
    if (!fMemoryFile->ExistsMemoryFile()) fMemoryFile->CreateMemoryFile();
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
  std::string last;
  while (!Terminated()) {
    Poll(last);
    Sleep(kPollMilliseconds);
  }
  fMemoryFile->CloseMemoryFile();
}

void TParamCatcherThread::Poll(std::string& ALast) {
  // A writer copies its message while we may be reading: take a text only when two reads in a
  // row agree, so half a message is never acted on.
  const std::string raw = fMemoryFile->ReadFromMemoryFile();
  if (raw == ALast) return;
  if (raw != fMemoryFile->ReadFromMemoryFile()) return;
  ALast = raw;
  const TCommandMessage message = ParseCommandMessage(raw);
  try {
    DispatchCommand(message.Code, message.Argument);
  } catch (...) {
    // A failing command is reported on the main thread; the catcher keeps listening.
    MainThread::Queue([error = std::current_exception()] { MainThread::HandleException(error); });
  }
}

}  // namespace tunesorter
