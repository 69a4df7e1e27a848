/*
 * Writes the logger's queued lines to files on a thread of its own. Execute moves up to
 * BufferLength lines at a time out of the shared queue under the owner's queue lock. WriteLine
 * then picks each line's file by type and day, opening or creating it. The hold event parks the
 * writer while the queue is empty, and the destructor's terminate-and-wake ends it once the queue
 * is drained.
 */
#include "framework/LogThread.h"

#include <ctime>
#include <filesystem>
#include <mutex>

#include "framework/Exceptions.h"
#include "framework/Logger.h"

namespace tunesorter {
namespace {

// The path delimiter that a separator character stands for ("\" is written as "/").
char PathDelimiter(char ASeparator) {
  // '\' gives '/'; '/' and any other character come back unchanged.
  return ASeparator == '\\' ? '/' : ASeparator;
}

std::tm LocalTime(std::chrono::system_clock::time_point ATime) {
  const std::time_t t = std::chrono::system_clock::to_time_t(ATime);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

std::string Format(const std::tm& AParts, const char* AFormat) {
  char text[64];
  const size_t n = std::strftime(text, sizeof text, AFormat, &AParts);
  return std::string(text, n);
}

// Short date as written in the lines: day.month.year.
std::string ShortDate(const std::tm& AParts) {
  return Format(AParts, "%d.%m.%Y");
}
std::string LongTime(const std::tm& AParts) {
  return Format(AParts, "%H:%M:%S");
}

[[noreturn]] void RaiseIOError(const std::string& AWhat, const std::string& AFileName) {
  throw Exception("I/O error: " + AWhat + " \"" + AFileName + "\"");
}

}  // namespace

// A queue length of 0 becomes 1, because a batch of 0 would take no lines and the queue would
// never empty. A failure to create the folder stays in error and is not reported here.
TLogThread::TLogThread(const std::string& ARootDir, TLogger* AOwner, uint16_t AQueueLength,
                       bool AMGLogEnabled, bool AERLogEnabled, char ASeparator,
                       const std::string& ALogFileExtension)
    : Thread(false),
      fMGLogEnabled(AMGLogEnabled),
      fERLogEnabled(AERLogEnabled),
      fOwner(AOwner),
      fRootDir(ARootDir),
      BufferLength(AQueueLength < 1 ? 1 : AQueueLength),
      fSeparator(ASeparator),
      fLogFileExtension(ALogFileExtension) {
  if (!ARootDir.empty()) {
    const std::filesystem::path folder = ARootDir + "Log" + PathDelimiter(ASeparator);
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) std::filesystem::create_directory(folder, error);
  }
}

// Terminate comes before the wake, so the woken writer sees the request, drains and leaves. Close
// nulls the handle, so slots that Execute already closed are skipped.
TLogThread::~TLogThread() {
  Terminate();
  DoUnHold();
  WaitFor();
  for (FileSlot& slot : fSlots) slot.Close();
}

void TLogThread::FileSlot::Close() {
  if (fFile) std::fclose(fFile);
  fFile = nullptr;
}

std::string TLogThread::FileName(uint8_t AType, std::chrono::system_clock::time_point ATime) const {
  std::string date = ShortDate(LocalTime(ATime));
  std::erase(date, '.');
  return fRootDir + "Log" + PathDelimiter(fSeparator) + (AType == 0 ? "MG" : "ER") + date + "." +
         fLogFileExtension;
}

void TLogThread::WriteLine(const TLogMessage& AMessage) {
  // One instant both names the file and stamps the line, so a line written across midnight lands
  // in the file of the day on its stamp.
  const auto now = fClock ? fClock() : std::chrono::system_clock::now();
  const std::string name = FileName(AMessage.btType, now);
  // Execute passes only types 0 and 1 here, so the index stays inside the two slots.
  FileSlot& slot = fSlots[AMessage.btType];
  std::error_code error;
  if (std::filesystem::exists(name, error)) {
    if (!slot.fFile) {
      slot.fFile = std::fopen(name.c_str(), "ab");
      if (!slot.fFile) RaiseIOError("cannot open", name);
    }
  } else {
    // A new day (or a first line): the slot moves to a newly created file.
    slot.Close();
    // The file is created empty and closed, then reopened for appending like an existing file.
    std::FILE* created = std::fopen(name.c_str(), "wb");
    if (!created) RaiseIOError("cannot create", name);
    std::fclose(created);
    slot.fFile = std::fopen(name.c_str(), "ab");
    if (!slot.fFile) RaiseIOError("cannot open", name);
  }
  if (fSeparator != '\\' && fSeparator != '/') return;
  const std::tm parts = LocalTime(now);
  std::string line = ShortDate(parts) + ";" + LongTime(parts) + ";" + AMessage.sMessage + "\r\n";
  if (fSeparator == '/') line += "\r\n";
  if (std::fwrite(line.data(), 1, line.size(), slot.fFile) != line.size())
    RaiseIOError("cannot write", name);
}

void TLogThread::FlushSlots() {
  for (FileSlot& slot : fSlots)
    if (slot.fFile && std::fflush(slot.fFile) != 0) throw Exception("I/O error: cannot flush");
}

void TLogThread::Execute() {
  CriticalSection& lock = fOwner->QueueLock();
  size_t pending;
  {
    std::lock_guard guard(lock);
    pending = fLogQueue.size();
  }
  for (;;) {
    while (pending > 0) {
      {
        std::lock_guard guard(lock);
        // With BufferLength 1000 and 2500 lines queued, the batches hold 1000, 1000 and 500. The
        // last batch leaves pending at 0 and resets the event while the lock is held, so a line
        // queued after that sets the event again.
        const size_t n = std::min<size_t>(fLogQueue.size(), BufferLength);
        for (size_t i = 0; i < n; ++i) {
          fBatch.push_back(std::move(fLogQueue.front()));
          fLogQueue.pop_front();
        }
        pending = fLogQueue.size();
        if (pending == 0) fEventHold.ResetEvent();
      }
      // The lines are written outside the lock, so AddLog callers never wait for the disk.
      for (const TLogMessage& message : fBatch) {
        if ((message.btType == 0 && fMGLogEnabled) || (message.btType == 1 && fERLogEnabled))
          WriteLine(message);
      }
      FlushSlots();
      // The observer's count covers every line taken, including lines that were filtered out.
      if (fBatchObserver) fBatchObserver(fBatch.size());
      fBatch.clear();
    }
    if (!Terminated()) fEventHold.WaitFor(-1);
    {
      std::lock_guard guard(lock);
      pending = fLogQueue.size();
      // A wake-up for lines that an earlier batch already took: re-arm the event, or the
      // next wait would return at once and the writer would spin.
      if (pending == 0 && !Terminated()) fEventHold.ResetEvent();
    }
    // The loop ends only when the queue is empty, so every line queued before the request is
    // written.
    if (Terminated() && pending == 0) break;
  }
  FlushSlots();
  for (FileSlot& slot : fSlots) slot.Close();
}

}  // namespace tunesorter
