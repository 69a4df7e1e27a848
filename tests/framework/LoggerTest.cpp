/*
 * Tests TLogger's static interface: Init takes a root folder, a batch length, switches for
 * messages and errors, a separator and an extension; AddLog queues a line whose type 0 goes to the
 * MG file and type 1 to the ER file; UnInit drains the queue. The fixture injects a clock that
 * reads fNow, so file names and line stamps are fixed, and a test moves time by storing a new
 * value. A batch observer lets one test hold the writer and count the lines per batch. Files are
 * read after UnInit, when everything queued has been written.
 */
#include "framework/Logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using Clock = std::chrono::system_clock;

// tm_year counts from 1900 and tm_mon from 0; tm_isdst -1 lets mktime decide daylight saving, so
// the result is the given local wall-clock time in any season.
Clock::time_point LocalTimePoint(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                                 int ASecond) {
  std::tm parts{};
  parts.tm_year = AYear - 1900;
  parts.tm_mon = AMonth - 1;
  parts.tm_mday = ADay;
  parts.tm_hour = AHour;
  parts.tm_min = AMinute;
  parts.tm_sec = ASecond;
  parts.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&parts));
}

// Every test stamps its lines on 7 March 2026 14:05:09 local time unless it moves the clock.
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fNow = LocalTimePoint(2026, 3, 7, 14, 5, 9);
    // The clock reads fNow on each call, so later stores move the logger's time.
    TLogger::SetClockForTesting([this] { return fNow.load(); });
  }
  void TearDown() override {
    // UnInit and the hook reset let each test start from an uninitialised logger with the real
    // clock.
    TLogger::UnInit();
    TLogger::SetClockForTesting(nullptr);
    TLogger::SetBatchObserverForTesting(nullptr);
  }
  // The names in the folder, sorted.
  static std::vector<std::string> Names(const fs::path& AFolder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(AFolder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Atomic because the writer thread reads the clock while a test may store a new time.
  std::atomic<Clock::time_point> fNow;
  TempDir fDir;
};

TEST_F(LoggerTest, SeparatorSelectsTheLineLayout) {
  struct Case {
    char fSeparator;
    const char* fFolder;
    const char* fMessageFile;
    const char* fErrorFile;
  };
  // '\\' ends each line with one CRLF, '/' with two, and with '|' the log folder is created but
  // the files land beside it.
  const Case cases[] = {
      {'\\', "Log", "07.03.2026;14:05:09;hello\r\n", "07.03.2026;14:05:09;oops\r\n"},
      {'/', "Log", "07.03.2026;14:05:09;hello\r\n\r\n", "07.03.2026;14:05:09;oops\r\n\r\n"},
      {'|', "Log|", "", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TLogger::AddLog("before init", 0);  // ignored
    TLogger::Init(dir.Root(), 1000, true, true, c.fSeparator, "log");
    TLogger::AddLog("hello", 0);
    TLogger::AddLog("oops", 1);
    TLogger::AddLog("type two", 2);  // queued, but no file receives it
    TLogger::UnInit();
    TLogger::AddLog("after uninit", 0);  // ignored
    const fs::path folder = dir.Path() / c.fFolder;
    if (c.fSeparator == '|') {
      // The "|" separator is part of the names: the files sit beside the folder "Log|".
      EXPECT_TRUE(fs::is_directory(folder));
      EXPECT_EQ(ReadFile(dir.Path() / "Log|MG07032026.log"), c.fMessageFile);
      EXPECT_EQ(ReadFile(dir.Path() / "Log|ER07032026.log"), c.fErrorFile);
      EXPECT_EQ(Names(dir.Path()),
                (std::vector<std::string>{"Log|", "Log|ER07032026.log", "Log|MG07032026.log"}));
    } else {
      EXPECT_EQ(Names(folder), (std::vector<std::string>{"ER07032026.log", "MG07032026.log"}))
          << c.fSeparator;
      EXPECT_EQ(ReadFile(folder / "MG07032026.log"), c.fMessageFile) << c.fSeparator;
      EXPECT_EQ(ReadFile(folder / "ER07032026.log"), c.fErrorFile) << c.fSeparator;
    }
  }
}

TEST_F(LoggerTest, SwitchesFilterByType) {
  TLogger::Init(fDir.Root(), 1000, false, true, '\\', "txt");
  TLogger::AddLog("message", 0);
  TLogger::AddLog("error", 1);
  TLogger::UnInit();
  EXPECT_EQ(Names(fDir.Path() / "Log"), std::vector<std::string>{"ER07032026.txt"});
  EXPECT_EQ(ReadFile(fDir.Path() / "Log" / "ER07032026.txt"), "07.03.2026;14:05:09;error\r\n");
}

TEST_F(LoggerTest, WriterTakesBatchesOfBufferLengthInOrderAndDrainsOnUnInit) {
  std::mutex batchesLock;
  std::vector<size_t> batches;  // guarded by batchesLock
  ManualResetEvent gateReached, gateOpen;
  // The first batch blocks in the observer until gateOpen, so the next 2500 lines queue up behind
  // it; the lock is released first so later batches can still be recorded.
  TLogger::SetBatchObserverForTesting([&](size_t ALines) {
    std::unique_lock guard(batchesLock);
    batches.push_back(ALines);
    if (batches.size() == 1) {
      guard.unlock();
      gateReached.SetEvent();
      gateOpen.WaitFor();
    }
  });
  TLogger::Init(fDir.Root(), 1000, true, true, '\\', "log");
  TLogger::AddLog("gate", 0);
  ASSERT_TRUE(gateReached.WaitFor(10000));
  std::string expected = "07.03.2026;14:05:09;gate\r\n";
  for (int i = 0; i < 2500; ++i) {
    TLogger::AddLog("line " + std::to_string(i), 0);
    expected += "07.03.2026;14:05:09;line " + std::to_string(i) + "\r\n";
  }
  gateOpen.SetEvent();
  ASSERT_TRUE(MainThread::ServeUntil(
      [&] {
        std::lock_guard guard(batchesLock);
        return batches.size() >= 4;
      },
      10000, 5));
  {
    std::lock_guard guard(batchesLock);
    // The gate line is a batch of 1, then 2500 queued lines with a length of 1000 make 1000, 1000
    // and 500.
    EXPECT_EQ(batches, (std::vector<size_t>{1, 1000, 1000, 500}));
  }
  // A second queue of lines, then UnInit at once: it returns only when all are written.
  for (int i = 0; i < 3000; ++i) {
    TLogger::AddLog("late " + std::to_string(i), 0);
    expected += "07.03.2026;14:05:09;late " + std::to_string(i) + "\r\n";
  }
  TLogger::UnInit();
  EXPECT_EQ(ReadFile(fDir.Path() / "Log" / "MG07032026.log"), expected);
  // The 3000 late lines were also written in batches of at most 1000.
  for (size_t lines : batches) EXPECT_LE(lines, 1000u);
}

TEST_F(LoggerTest, NewDateMovesEachTypeToANewFile) {
  TLogger::Init(fDir.Root(), 1000, true, true, '/', "log");
  TLogger::AddLog("day one", 0);
  TLogger::AddLog("day one error", 1);
  // Wait until both are written before the clock moves.
  const fs::path folder = fDir.Path() / "Log";
  // The day-one error must be written before the clock moves, or it could be stamped and filed
  // under the new day.
  ASSERT_TRUE(MainThread::ServeUntil(
      [&] {
        return fs::exists(folder / "ER07032026.log") &&
               !ReadFile(folder / "ER07032026.log").empty();
      },
      10000, 5));
  // Moving just past midnight sends each type to a file named for the new day.
  fNow = LocalTimePoint(2026, 3, 8, 0, 0, 1);
  TLogger::AddLog("day two", 0);
  TLogger::AddLog("day two error", 1);
  TLogger::UnInit();
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"ER07032026.log", "ER08032026.log",
                                                     "MG07032026.log", "MG08032026.log"}));
  EXPECT_EQ(ReadFile(folder / "MG07032026.log"), "07.03.2026;14:05:09;day one\r\n\r\n");
  EXPECT_EQ(ReadFile(folder / "MG08032026.log"), "08.03.2026;00:00:01;day two\r\n\r\n");
  EXPECT_EQ(ReadFile(folder / "ER08032026.log"), "08.03.2026;00:00:01;day two error\r\n\r\n");
}

TEST_F(LoggerTest, SecondInitChangesNothingAndAppendsToAnExistingFile) {
  TempDir other;
  fs::create_directory(fDir.Path() / "Log");
  {
    std::ofstream existing(fDir.Path() / "Log" / "MG07032026.log", std::ios::binary);
    existing << "old\r\n";
  }
  TLogger::Init(fDir.Root(), 1000, true, false, '\\', "log");
  // The second Init is ignored: the other folder is never created and the error switch stays off
  // as in the first call.
  TLogger::Init(other.Root(), 1, true, true, '/', "txt");
  EXPECT_TRUE(TLogger::Initialized());
  TLogger::AddLog("kept", 0);
  TLogger::AddLog("error filtered by the first configuration", 1);
  TLogger::UnInit();
  EXPECT_FALSE(TLogger::Initialized());
  // The existing file is appended to after its "old" line, not replaced.
  EXPECT_EQ(ReadFile(fDir.Path() / "Log" / "MG07032026.log"),
            "old\r\n07.03.2026;14:05:09;kept\r\n");
  EXPECT_EQ(Names(fDir.Path() / "Log"), std::vector<std::string>{"MG07032026.log"});
  EXPECT_FALSE(fs::exists(other.Path() / "Log"));
}

TEST_F(LoggerTest, WriterThatCannotCreateItsFileEndsAndUnInitStillReturns) {
  // The "Log" folder is a file, so no log file can be created below it.
  { std::ofstream blocker(fDir.Path() / "Log"); }
  TLogger::Init(fDir.Root(), 10, true, true, '\\', "log");
  TLogger::AddLog("lost", 0);
  TLogger::AddLog("queued after the failure", 1);
  // The writer has ended on its failure, yet UnInit returns and leaves the blocking file as it
  // was.
  TLogger::UnInit();
  EXPECT_FALSE(TLogger::Initialized());
  EXPECT_TRUE(fs::is_regular_file(fDir.Path() / "Log"));
}

}  // namespace
}  // namespace tunesorter
