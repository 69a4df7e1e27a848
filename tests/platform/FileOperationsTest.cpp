/*
 * Tests CopyFileNoReplace and MoveFileNoReplace on real files in a per-test temporary folder, with
 * a second folder under /dev/shm that may lie on another file system. Each test checks the
 * FileOperationResult fields and the bytes and times left on disk. The cases are exact copies,
 * taken names (dangling links included), renames against cross-file-system moves, failures forced
 * by a file size limit, cleanup of leftover temporaries, killed child processes and a missing
 * source.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileOperations.h"
#include "platform/PartialFile.h"
#include "support/FileOperationKills.h"
#include "support/FileSizeLimit.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& APath, const std::string& AData) {
  std::ofstream(APath, std::ios::binary) << AData;
}

// Bytes vary with position: i*7 modulo 256, plus one step every 251 bytes so the pattern never
// repeats at a 256-byte period. For i = 251: 1757 + 1 = 1758, low byte 0xDE.
std::string Pattern(size_t ASize) {
  std::string data(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return data;
}

class FileOperationsTest : public ::testing::Test {
 protected:
  // Each fixture owns a QTemporaryDir, which is removed with its contents when the fixture is
  // destroyed.
  fs::path Dir() const { return fs::path(fDir.path().toStdString()); }
  QTemporaryDir fDir;
};

TEST_F(FileOperationsTest, CopyMakesAnExactCopyWithTheSourceTimes) {
  const auto source = Dir() / "Song.mp3";
  const auto target = Dir() / "copy.mp3";
  const std::string data = Pattern(3 << 20);
  WriteFile(source, data);
  // 1.6e18 ticks of the file clock, a time far from now, so an equal time on the target shows the
  // copy carried the source time over.
  const auto old =
      fs::file_time_type(fs::file_time_type::duration(1'600'000'000LL * 1'000'000'000));
  fs::last_write_time(source, old);

  ASSERT_TRUE(CopyFileNoReplace(source, target).fOk);
  EXPECT_EQ(ReadAll(target), data);
  EXPECT_EQ(ReadAll(source), data);
  EXPECT_EQ(fs::last_write_time(target), old);
}

TEST_F(FileOperationsTest, NeitherCopyNorMoveReplacesAnExistingFile) {
  const auto source = Dir() / "Song.mp3";
  const auto target = Dir() / "taken.mp3";
  WriteFile(source, "new content");
  WriteFile(target, "the user's other file");

  // Both operations share one signature, so one loop runs the same refusal checks through a
  // pointer to each.
  for (auto op : {&CopyFileNoReplace, &MoveFileNoReplace}) {
    const FileOperationResult r = op(source, target);
    EXPECT_FALSE(r.fOk);
    EXPECT_EQ(r.fErrno, EEXIST);
    EXPECT_FALSE(r.ErrorText().empty());
    EXPECT_EQ(ReadAll(source), "new content");
    EXPECT_EQ(ReadAll(target), "the user's other file");
  }
}

TEST_F(FileOperationsTest, MoveWithinAFileSystemRenames) {
  const auto source = Dir() / "a.flac";
  fs::create_directory(Dir() / "sorted");
  const auto target = Dir() / "sorted" / "a.flac";
  WriteFile(source, "audio");
  ASSERT_TRUE(MoveFileNoReplace(source, target).fOk);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(ReadAll(target), "audio");
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsLeavesExactlyOneCompleteCopy) {
  QTemporaryDir shm(QStringLiteral("/dev/shm/tunesorter-test-XXXXXX"));
  ASSERT_TRUE(shm.isValid());
  struct stat a {
  }, b{};
  stat(shm.path().toStdString().c_str(), &a);
  stat(Dir().c_str(), &b);
  // On a single file system the move would be a plain rename, which the previous test covers.
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm and the temporary folder share a file system";

  const std::string data = Pattern(5 << 20);
  const fs::path source = fs::path(shm.path().toStdString()) / "track.wav";
  const fs::path target = Dir() / "track.wav";
  WriteFile(source, data);
  ASSERT_TRUE(MoveFileNoReplace(source, target).fOk);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(ReadAll(target), data);

  // And back again, onto a name that exists there now: refused, nothing lost.
  WriteFile(source, "occupant");
  // The move back aims at a name now taken under /dev/shm; refusal must leave both the moved data
  // and the occupant untouched.
  EXPECT_FALSE(MoveFileNoReplace(target, source).fOk);
  EXPECT_EQ(ReadAll(target), data);
  EXPECT_EQ(ReadAll(source), "occupant");
}

TEST_F(FileOperationsTest, AFailurePartWayLeavesNoPartialDestinationAndTheSourceIntact) {
  QTemporaryDir shm(QStringLiteral("/dev/shm/tunesorter-test-XXXXXX"));
  ASSERT_TRUE(shm.isValid());
  const std::string data = Pattern(256 << 10);
  const fs::path source = fs::path(shm.path().toStdString()) / "big.mp3";
  WriteFile(source, data);

  // Pairs each operation with a name for SCOPED_TRACE, so a failure says whether copy or move
  // broke.
  struct Case {
    const char* name;
    FileOperationResult (*op)(const std::string&, const std::string&);
  };
  for (const Case& c : {Case{"copy", &CopyFileNoReplace}, Case{"move", &MoveFileNoReplace}}) {
    SCOPED_TRACE(c.name);
    const fs::path target = Dir() / (std::string(c.name) + ".mp3");
    FileOperationResult r;
    {
      testing::FileSizeLimit limit(64 << 10);  // writes past 64 KiB fail with EFBIG
      // The limit lives only for this call, so the reads and checks below run without it.
      r = c.op(source, target);
    }
    EXPECT_FALSE(r.fOk);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ReadAll(source), data);
  }
  // Dir() must end empty: no target and no temporary from either failed operation under any name.
  for (const auto& entry : fs::directory_iterator(Dir()))
    ADD_FAILURE() << "left behind: " << entry.path();
}

// A dangling link holds its name like a file: neither operation writes through it or over it.
TEST_F(FileOperationsTest, ADanglingLinkIsATakenName) {
  const auto source = Dir() / "Song.mp3";
  const auto link = Dir() / "linked.mp3";
  WriteFile(source, "audio");
  fs::create_symlink(Dir() / "nowhere.mp3", link);
  for (auto op : {&CopyFileNoReplace, &MoveFileNoReplace}) {
    const FileOperationResult r = op(source, link);
    EXPECT_FALSE(r.fOk);
    EXPECT_EQ(r.fErrno, EEXIST);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(Dir() / "nowhere.mp3"));
    EXPECT_EQ(ReadAll(source), "audio");
  }
}

// Temporaries of a killed copy go the next time the folder is a target; a temporary whose
// writer still holds it, and names that only look alike, stay.
TEST_F(FileOperationsTest, LeftoverTemporariesAreRemovedWhenTheFolderIsNextATarget) {
  fs::create_directory(Dir() / "target");
  const fs::path target = Dir() / "target";
  for (const char* name : {".Tunesorter-aaaaaa.part", ".Tunesorter-bbbbbb.part",
                           ".Tunesorter-cccccc.mp3", "Tunesorter-dddddd.part", "x.part"})
    WriteFile(target / name, "partial");
  // An exclusive flock on one temporary stands for a copy still writing it.
  const int held = ::open((target / ".Tunesorter-bbbbbb.part").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a writer at work
  WriteFile(Dir() / "Song.mp3", "audio");

  ASSERT_TRUE(CopyFileNoReplace(Dir() / "Song.mp3", target / "Song.mp3").fOk);
  ::close(held);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(target)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Of the five planted names, only the unlocked .Tunesorter-aaaaaa.part is gone.
  EXPECT_EQ(names, (std::vector<std::string>{".Tunesorter-bbbbbb.part", ".Tunesorter-cccccc.mp3",
                                             "Song.mp3", "Tunesorter-dddddd.part", "x.part"}));
  // Its writer gone, the held one goes too.
  EXPECT_EQ(RemoveLeftoverPartialFiles(target.string()), 1);
  EXPECT_FALSE(fs::exists(target / ".Tunesorter-bbbbbb.part"));
}

// A copy or move ended by SIGKILL at a random moment (tmpfs to disk): the source whole or the
// target whole under its name, never part of the file under a name. A 16 MB file keeps the suite
// quick; bench/file_operation_kills runs the same with a hundred kills of a 50 MB file.
TEST_F(FileOperationsTest, KilledCopiesAndMovesLoseNothing) {
  QTemporaryDir shm(QStringLiteral("/dev/shm/tunesorter-test-XXXXXX"));
  ASSERT_TRUE(shm.isValid());
  fs::create_directory(Dir() / "target");
  // Runs 8 rounds of the child program named by TS_FILE_OPERATION_CHILD on a 16 MiB pattern, from
  // /dev/shm to the target folder on disk. The current process id is the last argument.
  const testing::FileOperationKillReport report = testing::RunFileOperationKills(
      TS_FILE_OPERATION_CHILD, 8, Pattern(16 << 20), shm.path().toStdString(), Dir() / "target",
      static_cast<unsigned>(::getpid()));
  for (const std::string& fault : report.fFaults) ADD_FAILURE() << fault;
  EXPECT_EQ(report.fRounds, 8);
  // At least one kill must land while an operation was under way; otherwise the fault checks prove
  // nothing.
  EXPECT_GT(report.fKilledUnderWay, 0) << "no kill came while an operation ran";
  // The next operation into the folder leaves no temporary of the killed ones.
  WriteFile(Dir() / "Beta.mp3", "b");
  // This copy into the target folder is what clears temporaries left by the killed children.
  ASSERT_TRUE(CopyFileNoReplace(Dir() / "Beta.mp3", Dir() / "target" / "Beta.mp3").fOk);
  for (const auto& entry : fs::directory_iterator(Dir() / "target"))
    EXPECT_FALSE(IsPartialFileName(entry.path().filename())) << entry.path();
}

TEST_F(FileOperationsTest, MissingSourceFailsWithoutCreatingTheDestination) {
  const auto target = Dir() / "out.mp3";
  for (auto op : {&CopyFileNoReplace, &MoveFileNoReplace}) {
    // Both operations must fail with ENOENT before anything is created at the target.
    const FileOperationResult r = op(Dir() / "absent.mp3", target);
    EXPECT_FALSE(r.fOk);
    EXPECT_EQ(r.fErrno, ENOENT);
    EXPECT_FALSE(fs::exists(target));
  }
}

}  // namespace
}  // namespace tunesorter
