/*
 * Tests how mailbox messages are built, parsed and dispatched, and how the parameter catcher
 * thread reads them. A message is a date-time, a code and an argument separated by semicolons;
 * MakeCommandMessage writes it and ParseCommandMessage splits it back. DispatchCommand turns the
 * code text into one of 256 slots filled by SetCommand and emptied by ClearCommands. The Catcher
 * fixture writes messages into a shared-memory region of its own, as a second start would, and
 * watches which slots the catcher's thread reaches.
 */
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/CommandTable.h"
#include "app/MemoryFile.h"
#include "app/ParamCatcherThread.h"
#include "platform/MainThread.h"

namespace tunesorter::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CommandMessage, Parsing) {
  struct Case {
    const char* raw;
    const char* code;
    const char* argument;
  };
  // The argument is everything after the second semicolon, so a path holding ';' survives; a text
  // without ';' is all code, and blanks, tabs and line ends are trimmed.
  const Case cases[] = {
      {"12.12.2026 10:00:00; 11; /music/a;b.mp3", "11", "/music/a;b.mp3"},
      {"12.12.2026 10:00:00; 9", "9", ""},
      {"12.12.2026 10:00:00;9;", "9", ""},
      {"7", "7", ""},
      {"", "", ""},
      {"d;  2 \t;  arg  \r\n", "2", "arg"},
      {"d; abc; x", "abc", "x"},
  };
  for (const Case& c : cases) {
    const TCommandMessage message = ParseCommandMessage(c.raw);
    EXPECT_EQ(message.Code, c.code) << c.raw;
    EXPECT_EQ(message.Argument, c.argument) << c.raw;
  }
}

TEST(CommandMessage, MadeWithDateCodeAndArgument) {
  const std::string message = MakeCommandMessage(11, "/music");
  const TCommandMessage parsed = ParseCommandMessage(message);
  EXPECT_EQ(parsed.Code, "11");
  EXPECT_EQ(parsed.Argument, "/music");
  EXPECT_GT(message.find("; 11; /music"), 0u) << "a date-time comes first";
}

// Two equal commands given within one second are two messages: the reader acts on a message
// that differs from the previous one, so the date-time carries the microseconds.
TEST(CommandMessage, EqualCommandsInOneSecondDiffer) {
  const std::string first = MakeCommandMessage(2, "");
  std::string second = first;
  // Retries up to 1000 times, so the test does not depend on the clock ticking between two calls.
  for (int i = 0; i < 1000 && second == first; ++i) second = MakeCommandMessage(2, "");
  EXPECT_NE(first, second);
  const std::string stamp = first.substr(0, first.find(';'));
  ASSERT_GE(stamp.size(), 7u);
  // The stamp's last seven characters are '.' and six digits, the microseconds.
  const std::string micros = stamp.substr(stamp.size() - 7);
  EXPECT_EQ(micros[0], '.') << stamp;
  EXPECT_EQ(micros.find_first_not_of("0123456789", 1), std::string::npos) << stamp;
}

// Records what each slot receives; the table is emptied again afterwards.
class Commands : public ::testing::Test {
 protected:
  // Every slot records "code:argument"; the lock is needed because the catcher dispatches from its
  // own thread.
  void SetUp() override {
    for (int code = 0; code < 256; ++code) {
      SetCommand(static_cast<uint8_t>(code), [this, code](const std::string& AArgument) {
        std::lock_guard<std::mutex> guard(fLock);
        fCalls.push_back(std::to_string(code) + ":" + AArgument);
      });
    }
  }
  void TearDown() override { ClearCommands(); }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(fLock);
    return fCalls;
  }

  std::mutex fLock;
  std::vector<std::string> fCalls;
};

// The code keeps its low eight bits: "258" is 256 + 2 and "-254" is -256 + 2, both slot 2; a
// number too large to parse counts as no number.
TEST_F(Commands, DispatchUsesTheLowEightBitsAndIgnoresNonNumbers) {
  EXPECT_TRUE(DispatchCommand("2", ""));
  EXPECT_TRUE(DispatchCommand("258", "a"));
  EXPECT_TRUE(DispatchCommand(" 25 ", "/uninstall"));
  EXPECT_TRUE(DispatchCommand("-254", ""));
  EXPECT_FALSE(DispatchCommand("abc", ""));
  EXPECT_FALSE(DispatchCommand("", ""));
  EXPECT_FALSE(DispatchCommand("2x", ""));
  EXPECT_FALSE(DispatchCommand("99999999999999999999", ""));
  EXPECT_THAT(Calls(), ElementsAre("2:", "2:a", "25:/uninstall", "2:"));
}

// Not a fixture test, so the table is emptied first; code "2" reaches cmNextTrack, and setting it
// to nullptr empties the slot again.
TEST(CommandTable, AnEmptySlotDoesNothing) {
  ClearCommands();
  EXPECT_FALSE(DispatchCommand("2", ""));
  int calls = 0;
  SetCommand(cmNextTrack, [&calls](const std::string&) { ++calls; });
  EXPECT_TRUE(DispatchCommand("2", ""));
  SetCommand(cmNextTrack, nullptr);
  EXPECT_FALSE(DispatchCommand("2", ""));
  EXPECT_EQ(calls, 1);
}

// The catcher on a mailbox of its own; messages are written as a second start writes them.
class Catcher : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    static std::atomic<int> counter{0};
    // The process id and a counter give each test its own region, so runs of this suite or of
    // tests in one process never share a mailbox.
    fName = "TsCatcherTest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    fCatcher = Thread::New<TParamCatcherThread>(fName);
    ASSERT_TRUE(fCatcher->GetMemoryFileCreationResult());
    // Serves main-thread calls until the catcher reports it has started, so no message is written
    // before it reads.
    ASSERT_TRUE(MainThread::ServeUntil([this] { return fCatcher->GetIsStarted(); }, 5000, 5));
  }
  void TearDown() override {
    // The catcher goes before the slots are emptied, so it cannot dispatch into a cleared table.
    delete fCatcher;
    Commands::TearDown();
  }

  void Write(const std::string& AMessage) {
    TMemoryFile writer(fName);
    writer.OpenMemoryFile();
    writer.WireToMemoryFile(AMessage);
    writer.CloseMemoryFile();
  }

  // Waits until ACount calls arrived, then ten polls longer to catch any extra call.
  std::vector<std::string> CallsAfter(size_t ACount) {
    MainThread::ServeUntil([&] { return Calls().size() >= ACount; }, 5000, 5);
    return Settled();
  }
  std::vector<std::string> Settled() {
    // Ten polls of the catcher give a message that should not be acted on time to show up.
    Thread::Sleep(10 * TParamCatcherThread::kPollMilliseconds);
    return Calls();
  }

  std::string fName;
  TParamCatcherThread* fCatcher = nullptr;
};

TEST_F(Catcher, AnEmptyRegionTriggersNothing) {
  EXPECT_THAT(Settled(), IsEmpty());
}

// Only a text unlike the previous one is acted on; changing the date field "d1" to "d2" is enough.
TEST_F(Catcher, ARepeatedIdenticalMessageIsActedOnOnce) {
  Write("d1; 2; ");
  EXPECT_THAT(CallsAfter(1), ElementsAre("2:"));
  Write("d1; 2; ");
  EXPECT_THAT(Settled(), ElementsAre("2:"));
  Write("d2; 2; ");
  EXPECT_THAT(CallsAfter(2), ElementsAre("2:", "2:"));
}

TEST_F(Catcher, BytesChangedAfterTheMessageDoNotRepeatIt) {
  Write("d1; 2; ");
  EXPECT_THAT(CallsAfter(1), ElementsAre("2:"));
  // Something writes past the message's terminator: the text read is the same one.
  const int fd = shm_open(("/" + fName).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  void* view = mmap(nullptr, SharedMemory::kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(view, MAP_FAILED);
  // Offset 1000 lies well past the short message's terminator, so the compared text stays "d1; 2;
  // ".
  std::memset(static_cast<char*>(view) + 1000, 'x', 100);
  munmap(view, SharedMemory::kSize);
  EXPECT_THAT(Settled(), ElementsAre("2:"));
  Write("d2; 3; ");
  EXPECT_THAT(CallsAfter(2), ElementsAre("2:", "3:"));
}

TEST_F(Catcher, CodesAndArgumentsReachTheirSlots) {
  Write("d1; 258; ");
  CallsAfter(1);
  // A message with no second semicolon reaches its slot with an empty argument.
  Write("d2; 9");
  CallsAfter(2);
  Write("d3; 11; /music/folder");
  EXPECT_THAT(CallsAfter(3), ElementsAre("2:", "9:", "11:/music/folder"));
}

TEST_F(Catcher, KeepsListeningAfterABadCodeAndAFailingCommand) {
  // Code 1 reaches this throwing slot, so no "1:" is recorded; "abc" reaches none.
  SetCommand(cmPlayClick, [](const std::string&) { throw std::runtime_error("command failed"); });
  Write("d1; abc; ");
  Thread::Sleep(50);
  Write("d2; 1; ");
  Thread::Sleep(50);
  MainThread::CheckSynchronize();  // the failure is reported on the main thread
  Write("d3; 3; ");
  // Only "3:" arrives, showing the catcher went on after both messages.
  EXPECT_THAT(CallsAfter(1), ElementsAre("3:"));
}

TEST(CatcherCreation, ReportsWhetherTheRegionExistsOrWasCreated) {
  const std::string name = "TsCatcherHeld-" + std::to_string(getpid());
  TMemoryFile holder(name);
  holder.CreateMemoryFile();
  // The region exists, so the catcher does not create it; it cannot hold it either.
  auto* catcher = Thread::New<TParamCatcherThread>(name);
  EXPECT_TRUE(catcher->GetMemoryFileCreationResult());
  delete catcher;
  // A name holding '/' yields a false creation result.
  auto* broken = Thread::New<TParamCatcherThread>("bad/name");
  EXPECT_FALSE(broken->GetMemoryFileCreationResult());
  delete broken;
}

}  // namespace
}  // namespace tunesorter::test
