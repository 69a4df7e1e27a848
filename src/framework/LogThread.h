#pragma once
// TLogThread: the logger's writer. Takes up to BufferLength queued lines at a time (under the
// logger's queue lock), writes them outside the lock to one file per message type and day,
// and flushes once per batch. A terminating writer first drains the queue.
//
// File of a line: fRootDir + "Log" + separator + "MG" (type 0) or "ER" (type 1) + date +
// "." + extension, the date written day, month, year with the dots removed ("MG12122026.log").
// A "\" separator is written as "/" in the path. The separator also selects the layout:
// "\" = text + CR LF, "/" = text + CR LF + CR LF, any other = the file is created, nothing
// is written. Line text: date ";" time ";" message, stamped when written.
//
// An I/O error ends the writer thread; the logger's callers never see it.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/LogMessage.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace tunesorter {

class TLogger;

class TLogThread : public Thread {
 public:
  using TClock = std::function<std::chrono::system_clock::time_point()>;
  using TBatchObserver = std::function<void(size_t ALines)>;

  // Creates the folder ARootDir + "Log" + ASeparator when ARootDir is not empty and it is
  // missing (one level). Start it with Thread::New.
  TLogThread(const std::string& ARootDir, TLogger* AOwner, uint16_t AQueueLength,
             bool AMGLogEnabled, bool AERLogEnabled, char ASeparator,
             const std::string& ALogFileExtension);
  ~TLogThread() override;

  void DoUnHold() { fEventHold.SetEvent(); }

  // Caller holds the owner's queue lock.
  std::deque<TLogMessage>& LogQueue() { return fLogQueue; }

  // Test hooks, set before the thread starts: the clock that stamps the lines, and a call
  // after each batch has been written and flushed.
  void SetClock(TClock AClock) { fClock = std::move(AClock); }
  void SetBatchObserver(TBatchObserver AObserver) { fBatchObserver = std::move(AObserver); }

  // The file name for a line of AType written at ATime.
  std::string FileName(uint8_t AType, std::chrono::system_clock::time_point ATime) const;

 protected:
  void Execute() override;

 private:
  struct FileSlot {
    std::FILE* fFile = nullptr;
    void Close();
  };
  void WriteLine(const TLogMessage& AMessage);
  void FlushSlots();

  ManualResetEvent fEventHold{false};
  bool fMGLogEnabled;
  bool fERLogEnabled;
  TLogger* fOwner;
  std::deque<TLogMessage> fLogQueue;  // guarded by the owner's queue lock
  std::string fRootDir;
  uint16_t BufferLength;
  char fSeparator;
  std::string fLogFileExtension;
  FileSlot fSlots[2];
  std::vector<TLogMessage> fBatch;
  TClock fClock;
  TBatchObserver fBatchObserver;
};

}  // namespace tunesorter
