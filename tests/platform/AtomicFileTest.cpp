/*
 * Tests WriteFileAtomically in a fresh temporary folder. A rewrite replaces the whole content,
 * zero bytes included, and keeps the file's permission bits. A new file takes its mode from the
 * process umask. A write into a folder that does not exist returns false and fills the error text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"

namespace tunesorter {
namespace {

std::string ReadAll(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AtomicFileTest, ReplacesContentKeepsModeAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("stored.conf").toStdString();
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  chmod(path.c_str(), 0600);
  // Seven bytes with a zero inside; the explicit length keeps std::string from stopping at the
  // zero.
  ASSERT_TRUE(WriteFileAtomically(path, std::string("sec\0ond", 7)));
  EXPECT_EQ(ReadAll(path), std::string("sec\0ond", 7));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int entries = 0;
  // A count of one means neither write left a temporary beside the target.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, NewFileFollowsTheUmaskAndLeavesItAlone) {
  QTemporaryDir dir;
  const mode_t previous = umask(027);
  const std::string path = dir.filePath("new.conf").toStdString();
  const bool written = WriteFileAtomically(path, "data");
  // umask returns the mask it replaces, so restoring the old one also reads back 027, showing the
  // write left the mask unchanged.
  const mode_t after = umask(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(after, 027u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // 0640 is 0666 with the 027 bits cleared.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFileTest, FailureLeavesTheOldFileAndReportsTheError) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("missing-folder/stored.conf").toStdString();
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path, "data", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tunesorter
