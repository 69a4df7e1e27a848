/*
 * Tests TMemoryFile, a named POSIX shared-memory region that carries one text message between
 * processes. A holder creates or claims the name; other instances then open, read, write and close
 * it; the holder's free or destruction removes it. Messages are stored as UTF-16 units in a
 * 4096-byte region with a zero terminator, so at most 2047 units fit, and non-UTF-8 bytes travel
 * as lone surrogates. The tests also check each error code and its text, the takeover of a region
 * left without a live holder, and the refusal of a second claimant.
 */
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "app/MemoryFile.h"

namespace tunesorter::test {
namespace {

// The pid keeps parallel test processes apart and the counter keeps names within one process
// apart; a process's first name ends in -1.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  return "TsMemoryFileTest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// Runs AAction and returns the exception it raised.
std::optional<TExceptionContainer> RaisedBy(const std::function<void()>& AAction) {
  // Only TExceptionContainer is caught; a return without a throw gives nullopt, which the callers'
  // has_value assertions turn into a failure.
  try {
    AAction();
  } catch (const TExceptionContainer& e) {
    return e;
  }
  return std::nullopt;
}

TEST(MemoryFile, TheTenMessages) {
  const std::pair<TErrorCode, const char*> cases[] = {
      {ecFileNotMapped, R"(File "N" not mapped)"},
      {ecFileNotUnMapped, R"(File "N" not unmapped)"},
      {ecCantCloseFile, R"(Can not close file "N")"},
      {ecCantOpenFile, R"(Can not open file "N")"},
      {ecCantCreateFile, R"(Can not create file "N")"},
      {ecCantFreeFile, R"(Can not free file "N")"},
      {ecFileExists, R"(File "N" exists)"},
      {ecFileNotExists, R"(File "N" not exists)"},
      {ecFileOpen, R"(File "N" open)"},
      {ecFileClosed, R"(File "N" closed)"},
  };
  // Each text quotes the name, e.g. ecFileOpen with name N gives File "N" open; the method name is
  // kept in its own field.
  for (const auto& [code, text] : cases) {
    const TExceptionContainer e = CreateExceptionContainer(code, "N", "Method");
    EXPECT_EQ(e.FErrorCode, code);
    EXPECT_EQ(e.FMessage, text);
    EXPECT_STREQ(e.what(), text);
    EXPECT_EQ(e.FMethodName, "Method");
  }
  // The ends of the numbering are fixed: ecFileNotMapped is 0 and ecFileClosed is 9.
  EXPECT_EQ(static_cast<int>(ecFileNotMapped), 0);
  EXPECT_EQ(static_cast<int>(ecFileClosed), 9);
}

struct MisuseCase {
  const char* what;
  // Receives the holder and a second instance on the same name; the case passes only if the action
  // throws.
  std::function<void(TMemoryFile& AOwner, TMemoryFile& AOther)> action;
  TErrorCode code;
  const char* method;
  const char* message;  // %s = the name
};

TEST(MemoryFile, MisuseRaisesTheRightCodeAndText) {
  const MisuseCase cases[] = {
      {"open a region nobody holds", [](TMemoryFile&, TMemoryFile& o) { o.OpenMemoryFile(); },
       ecFileNotExists, "OpenMemoryFile", "File \"%s\" not exists"},
      {"create a region twice",
       [](TMemoryFile& h, TMemoryFile& o) {
         h.CreateMemoryFile();
         o.CreateMemoryFile();
       },
       ecFileExists, "CreateMemoryFile", "File \"%s\" exists"},
      {"open twice",
       [](TMemoryFile& h, TMemoryFile&) {
         h.CreateMemoryFile();
         h.OpenMemoryFile();
         h.OpenMemoryFile();
       },
       ecFileOpen, "OpenMemoryFile", "File \"%s\" open"},
      {"close when closed",
       [](TMemoryFile& h, TMemoryFile& o) {
         h.CreateMemoryFile();
         o.CloseMemoryFile();
       },
       ecFileClosed, "CloseMemoryFile", "File \"%s\" closed"},
      {"read when closed",
       [](TMemoryFile& h, TMemoryFile&) {
         h.CreateMemoryFile();
         h.ReadFromMemoryFile();
       },
       ecFileClosed, "ReadFromMemoryFile", "File \"%s\" closed"},
      {"write when closed",
       [](TMemoryFile& h, TMemoryFile& o) {
         h.CreateMemoryFile();
         h.OpenMemoryFile();
         o.WireToMemoryFile("x");
       },
       ecFileClosed, "WireToMemoryFile", "File \"%s\" closed"},
      {"read after the holder went",
       [](TMemoryFile& h, TMemoryFile& o) {
         h.CreateMemoryFile();
         o.OpenMemoryFile();
         h.FreeMemoryFile();
         o.ReadFromMemoryFile();
       },
       ecFileNotExists, "ReadFromMemoryFile", "File \"%s\" not exists"},
      {"close after the holder went",
       [](TMemoryFile& h, TMemoryFile& o) {
         h.CreateMemoryFile();
         o.OpenMemoryFile();
         h.FreeMemoryFile();
         o.CloseMemoryFile();
       },
       ecFileNotExists, "CloseMemoryFile", "File \"%s\" not exists"},
  };
  // Each case gets a fresh name and two fresh instances, so no region outlives its case; both are
  // destroyed at the end of the iteration.
  for (const MisuseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueName();
    TMemoryFile holder(name);
    TMemoryFile other(name);
    const auto raised = RaisedBy([&] { c.action(holder, other); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->FErrorCode, c.code);
    EXPECT_EQ(raised->FMethodName, c.method);
    char expected[256];
    std::snprintf(expected, sizeof expected, c.message, name.c_str());
    EXPECT_EQ(raised->FMessage, expected);
  }
}

TEST(MemoryFile, ExistsOnlyWhileALiveHolderHasIt) {
  const std::string name = UniqueName();
  TMemoryFile probe(name);
  EXPECT_FALSE(probe.ExistsMemoryFile());
  {
    TMemoryFile holder(name);
    holder.CreateMemoryFile();
    EXPECT_TRUE(probe.ExistsMemoryFile());
    EXPECT_TRUE(holder.ExistsMemoryFile());
  }
  EXPECT_FALSE(probe.ExistsMemoryFile());
  // On Linux POSIX shared-memory objects live under /dev/shm, so the object's file itself must be
  // gone.
  EXPECT_NE(access(("/dev/shm/" + name).c_str(), F_OK), 0) << "a clean free unlinks the region";
}

TEST(MemoryFile, ARegionLeftBehindIsTakenOverAndCleared) {
  const std::string name = UniqueName();
  // What a killed instance leaves: the object with an old message, and no lock.
  const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  // The text is written in the region's own UTF-16 form, so there really is a stale message to
  // clear.
  const char16_t old[] = u"old; 2; ";
  ASSERT_EQ(pwrite(fd, old, sizeof old, 0), static_cast<ssize_t>(sizeof old));
  close(fd);

  TMemoryFile holder(name);
  // The object is there, but nobody holds it, so it does not count as existing.
  EXPECT_FALSE(holder.ExistsMemoryFile());
  holder.CreateMemoryFile();
  holder.OpenMemoryFile();
  // Create takes the leftover object over and empties it, so the old text is not read back.
  EXPECT_EQ(holder.ReadFromMemoryFile(), "");
}

TEST(MemoryFile, WriterAndReaderShareTheMessage) {
  const std::string name = UniqueName();
  TMemoryFile holder(name);
  holder.CreateMemoryFile();
  holder.OpenMemoryFile();
  EXPECT_EQ(holder.ReadFromMemoryFile(), "") << "a fresh region is empty";

  TMemoryFile writer(name);
  writer.OpenMemoryFile();
  writer.WireToMemoryFile("12.12.2026 10:00:00; 11; /music/Ärger 𝄞.mp3");
  writer.CloseMemoryFile();
  EXPECT_EQ(holder.ReadFromMemoryFile(), "12.12.2026 10:00:00; 11; /music/Ärger 𝄞.mp3");
  writer.OpenMemoryFile();
  writer.WireToMemoryFile("b");
  EXPECT_EQ(holder.ReadFromMemoryFile(), "b") << "the terminator ends a shorter message";
}

// A path is bytes: one that is not UTF-8 travels as lone surrogates (U+DC80..U+DCFF, one per
// byte) and arrives unchanged, control characters included.
TEST(MemoryFile, AnyBytesOfAPathArriveExactly) {
  const std::string name = UniqueName();
  TMemoryFile holder(name);
  holder.CreateMemoryFile();
  holder.OpenMemoryFile();
  const std::string message = "d; 11; /music/caf\xE9 \x1b\x01 \xFF\xC3(]]>.mp3";
  holder.WireToMemoryFile(message);
  EXPECT_EQ(holder.ReadFromMemoryFile(), message);
  // A raw view of the region checks the encoding itself, not only the round trip.
  const int fd = shm_open(("/" + name).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  char16_t units[32] = {};
  ASSERT_EQ(pread(fd, units, sizeof units, 0), static_cast<ssize_t>(sizeof units));
  close(fd);
  // The prefix "d; 11; /music/caf" is 17 ASCII units, so unit 17 holds the lone byte 0xE9 that
  // follows, stored as 0xDC00 plus the byte.
  EXPECT_EQ(units[17], char16_t{0xDCE9}) << "the lone byte as its surrogate";
}

// Of several processes that claim the region at once one wins; writers can map it only after
// the winner opens it for messages, and a killed holder's region is replaced, not reused.
TEST(MemoryFile, AClaimHoldsTheNameAndOpensForMessagesLater) {
  const std::string name = UniqueName();
  // What a killed instance leaves: the object with an old message, and no lock.
  const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  close(fd);

  TMemoryFile winner(name);
  // The claim succeeds although a killed instance left the object, because that object has no live
  // holder.
  winner.ClaimMemoryFile();
  TMemoryFile loser(name);
  EXPECT_TRUE(loser.ExistsMemoryFile());
  const auto raised = RaisedBy([&] { loser.ClaimMemoryFile(); });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->FErrorCode, ecFileExists);
  const auto early = RaisedBy([&] { loser.OpenMemoryFile(); });
  ASSERT_TRUE(early.has_value());
  EXPECT_EQ(early->FErrorCode, ecFileNotMapped) << "not open for messages yet";
  // Freeing an instance that never held the region raises nothing.
  loser.FreeMemoryFile();

  winner.CreateMemoryFile();  // opens it for messages
  winner.OpenMemoryFile();
  EXPECT_EQ(winner.ReadFromMemoryFile(), "");
  // A second instance can map the region only after the winner's Create.
  loser.OpenMemoryFile();
  loser.WireToMemoryFile("x; 2; ");
  EXPECT_EQ(winner.ReadFromMemoryFile(), "x; 2; ");
}

TEST(MemoryFile, ALongMessageIsCutTo2047CodeUnits) {
  const std::string name = UniqueName();
  TMemoryFile holder(name);
  holder.CreateMemoryFile();
  holder.OpenMemoryFile();
  holder.WireToMemoryFile(std::string(5000, 'x'));
  // 4096 bytes hold 2048 UTF-16 units and one is kept for the terminator, so 5000 units become
  // 2047.
  EXPECT_EQ(holder.ReadFromMemoryFile(), std::string(2047, 'x'));
  // A pair of surrogates is never split: 2046 units plus a four-byte character do not fit.
  holder.WireToMemoryFile(std::string(2046, 'y') + "𝄞");
  // The character needs two units; after 2046 they would reach 2048, past the limit of 2047, so it
  // is dropped whole rather than half written.
  EXPECT_EQ(holder.ReadFromMemoryFile(), std::string(2046, 'y'));
}

TEST(MemoryFile, AMessageWithoutTerminatorIsReadWithinTheRegion) {
  const std::string name = UniqueName();
  TMemoryFile holder(name);
  holder.CreateMemoryFile();
  holder.OpenMemoryFile();
  // A foreign writer fills the whole page without a zero unit.
  const int fd = shm_open(("/" + name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  std::u16string page(2048, u'z');
  ASSERT_EQ(pwrite(fd, page.data(), 4096, 0), 4096);
  close(fd);
  // With no terminator the read stops at the region's end, so all 2048 units come back.
  EXPECT_EQ(holder.ReadFromMemoryFile(), std::string(2048, 'z'));
}

TEST(MemoryFile, ARegionTooSmallIsNotMapped) {
  const std::string name = UniqueName();
  TMemoryFile holder(name);
  holder.CreateMemoryFile();
  const int fd = shm_open(("/" + name).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // Eight bytes are far short of the 4096 the message needs, so the writer's mapping must fail.
  ASSERT_EQ(ftruncate(fd, 8), 0);
  close(fd);
  TMemoryFile writer(name);
  const auto raised = RaisedBy([&] { writer.OpenMemoryFile(); });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->FErrorCode, ecFileNotMapped);
}

}  // namespace
}  // namespace tunesorter::test
