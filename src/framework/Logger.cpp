#include "framework/Logger.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace tunesorter {
namespace {

// Init and UnInit take the lifecycle lock exclusively; AddLog shares it while it uses the
// instance, so a line racing with UnInit is either queued before the drain or ignored.
std::shared_mutex gLifecycle;
std::atomic<TLogger*> gInstance{nullptr};
TLogThread::TClock gClock;                  // guarded by gLifecycle
TLogThread::TBatchObserver gBatchObserver;  // guarded by gLifecycle

}  // namespace

void TLogger::Init(const std::string& ARootDir, uint16_t AQueueLength, bool AMGLogEnabled,
                   bool AERLogEnabled, char ASeparator, const std::string& ALogFileExtension) {
  std::unique_lock lifecycle(gLifecycle);
  if (gInstance.load()) return;
  auto* logger = new TLogger;
  logger->fMGLogEnabled = AMGLogEnabled;
  logger->fERLogEnabled = AERLogEnabled;
  logger->fLogThread = new TLogThread(ARootDir, logger, AQueueLength, AMGLogEnabled, AERLogEnabled,
                                      ASeparator, ALogFileExtension);
  logger->fLogThread->SetClock(gClock);
  logger->fLogThread->SetBatchObserver(gBatchObserver);
  logger->fLogThread->AfterConstruction();  // starts it
  gInstance = logger;
}

void TLogger::UnInit() {
  TLogger* logger;
  {
    std::unique_lock lifecycle(gLifecycle);
    logger = gInstance.exchange(nullptr);
  }
  if (!logger) return;
  // No AddLog uses the instance any more: the writer drains the queue and ends.
  delete logger->fLogThread;
  delete logger;
}

void TLogger::AddLog(const std::string& AMessage, uint8_t AMessageType) {
  std::shared_lock lifecycle(gLifecycle);
  TLogger* logger = gInstance.load();
  if (!logger) return;
  if (AMessageType == 0 && !logger->fMGLogEnabled) return;
  if (AMessageType == 1 && !logger->fERLogEnabled) return;
  {
    std::lock_guard guard(logger->fQueueLock);
    logger->fLogThread->LogQueue().push_back(TLogMessage{AMessage, AMessageType});
  }
  logger->fLogThread->DoUnHold();
}

bool TLogger::Initialized() {
  return gInstance.load() != nullptr;
}

void TLogger::SetClockForTesting(TLogThread::TClock AClock) {
  std::unique_lock lifecycle(gLifecycle);
  gClock = std::move(AClock);
}

void TLogger::SetBatchObserverForTesting(TLogThread::TBatchObserver AObserver) {
  std::unique_lock lifecycle(gLifecycle);
  gBatchObserver = std::move(AObserver);
}

void StartProgramLogger() {
  constexpr uint16_t kQueueLength = 1000;
  TLogger::Init("", kQueueLength, false, false, '\\', "log");
  TLogger::AddLog("---", 0);
  TLogger::AddLog("started", 0);
}

void StopProgramLogger() {
  TLogger::AddLog("finished", 0);
  TLogger::UnInit();
}

}  // namespace tunesorter
