#pragma once
// TLogger: the process-wide diagnostic logger (class-level operations only).
//
// AddLog appends a line to an in-memory queue under a short lock and wakes the writer thread
// (TLogThread), which writes the lines to one file per message type and day; callers never
// wait for disk I/O. AddLog is safe from any thread; Init and UnInit are called by the
// start-up and shutdown sequences (UnInit waits for the writer to drain the queue).

#include <cstdint>
#include <string>

#include "framework/LogThread.h"
#include "platform/Sync.h"

namespace tunesorter {

class TLogger {
 public:
  // Does nothing when already initialised. AQueueLength (at least 1) is the writer's batch
  // size, not a limit of the queue.
  static void Init(const std::string& ARootDir, uint16_t AQueueLength, bool AMGLogEnabled,
                   bool AERLogEnabled, char ASeparator, const std::string& ALogFileExtension);
  // Asks the writer to end, waits until it has drained the queue, and frees the logger.
  // On the main thread the wait keeps serving synchronised calls.
  static void UnInit();
  // Queues a line of type AMessageType (0 message, 1 error); ignored when not initialised and
  // filtered by the switches given to Init.
  static void AddLog(const std::string& AMessage, uint8_t AMessageType);
  static bool Initialized();

  // Test hooks, applied by the next Init.
  static void SetClockForTesting(TLogThread::TClock AClock);
  static void SetBatchObserverForTesting(TLogThread::TBatchObserver AObserver);

  // The writer's queue lock (also taken by the writer).
  CriticalSection& QueueLock() { return fQueueLock; }

 private:
  TLogger() = default;
  bool fMGLogEnabled = false;
  bool fERLogEnabled = false;
  CriticalSection fQueueLock;
  TLogThread* fLogThread = nullptr;
};

// The program's own logger, for the start-up and the shutdown. Start: no root folder, a writer
// batch of 1000, both message types off (it runs but writes nothing), "\" and "log"; then
// "---" and "started" are logged. Stop: "finished" is logged and the logger shut down.
void StartProgramLogger();
void StopProgramLogger();

}  // namespace tunesorter
