// The desktop entries behind "Open with": their text, adding without rewriting, deleting, and
// one message per entry that fails.
#include "system/ShellEntries.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/UserFolders.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string ReadAll(const std::string& APath) {
  // Opened in binary so the bytes come back as written, which the byte-for-byte comparisons below
  // rely on.
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files of AFolder with their contents.
std::map<std::string, std::string> Files(const std::string& AFolder) {
  std::map<std::string, std::string> files;
  // Keyed by file name, so the order of the folder listing does not matter; the iterator throws
  // when AFolder does not exist, so callers list it only after entries were added.
  for (const fs::directory_entry& entry : fs::directory_iterator(AFolder))
    files[entry.path().filename().string()] = ReadAll(entry.path().string());
  return files;
}

// Runs desktop-file-validate on APath: its exit code and what it printed.
std::pair<int, std::string> Validate(const std::string& APath) {
  // The path is wrapped in single quotes for the shell, and stderr is merged so warnings and hints
  // land in the output too; the tool must be on PATH.
  const std::string command = "desktop-file-validate '" + APath + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "cannot start desktop-file-validate"};
  std::string output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  const int status = pclose(pipe);
  // A run that did not exit normally reports -1 instead of an exit code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ShellEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fDir.isValid());
    // The applications folder is not made here; adding entries makes it, and Files throws while it
    // is still missing.
    fFolder = fDir.path().toStdString() + "/applications/";
    // Messages are collected instead of shown; the hook in place before is kept and put back in
    // TearDown so later tests see it again.
    fPrevious = SetMessageHook([this](const std::string& AText) { fMessages.push_back(AText); });
  }
  void TearDown() override { SetMessageHook(fPrevious); }

  QTemporaryDir fDir;
  std::string fFolder;
  std::vector<std::string> fMessages;
  MessageHook fPrevious;
};

// Quotes appear only when the path holds a character the entry format reserves, such as a space or
// an apostrophe; a '%' is doubled without any quotes, as the fifth case shows.
TEST(DesktopExecArgumentTest, QuotesAndEscapesAsTheEntryFormatAsks) {
  const struct {
    const char* Executable;
    const char* Expected;
  } cases[] = {
      {"/opt/tunesorter/tunesorter", "/opt/tunesorter/tunesorter"},
      {"/home/me/My Music/tunesorter", R"("/home/me/My Music/tunesorter")"},
      // '$' and '"' escaped inside the quotes; the backslash of each escape doubled for the value.
      {"/a$b/t\"x", R"("/a\\$b/t\\"x")"},
      {"/a\\b/t", R"("/a\\\\b/t")"},
      {"/100%/tunesorter", "/100%%/tunesorter"},
      {"/it's/tunesorter", R"("/it's/tunesorter")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Executable);
    EXPECT_EQ(DesktopExecArgument(c.Executable), c.Expected);
  }
}

TEST_F(ShellEntriesTest, AddedEntriesAreValidAndOpenTheirTypesWithTheProgram) {
  // The space forces quotes and the '$' an escape whose backslash is itself doubled, which is the
  // Exec form searched for below.
  const std::string executable = "/opt/My Music $1/tunesorter";
  AddContextMenuKeys(fFolder, executable);
  EXPECT_THAT(fMessages, IsEmpty());

  const std::map<std::string, std::string> files = Files(fFolder);
  // One file for each entry of ShellEntries() and nothing else in the folder.
  ASSERT_EQ(files.size(), ShellEntries().size());
  const std::map<std::string, std::string> mimeTypes = {
      {"Tunesorter-folder.desktop", "MimeType=inode/directory;\n"},
      {"Tunesorter-mp3.desktop", "MimeType=audio/mpeg;\n"},
      {"Tunesorter-wma.desktop", "MimeType=audio/x-ms-wma;\n"},
      {"Tunesorter-wav.desktop", "MimeType=audio/x-wav;audio/wav;\n"},
      {"Tunesorter-flac.desktop", "MimeType=audio/flac;audio/x-flac;\n"},
  };
  for (const auto& [name, mime] : mimeTypes) {
    SCOPED_TRACE(name);
    ASSERT_EQ(files.count(name), 1u);
    const std::string& text = files.at(name);
    EXPECT_NE(text.find(mime), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"/opt/My Music \\\\$1/tunesorter\" %f\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos) << text;
    // Exit code 0 alone still allows hints; the empty output rules those out as well.
    const auto [code, output] = Validate(fFolder + name);
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output, "") << "warnings or hints";
  }
}

TEST_F(ShellEntriesTest, AddingAgainKeepsEveryEntryByteForByteAndDeletingTwiceSaysNothing) {
  AddContextMenuKeys(fFolder, "/first/tunesorter");
  const std::map<std::string, std::string> first = Files(fFolder);
  // One entry removed by hand: only that one is written again, for the program of now.
  fs::remove(fFolder + "Tunesorter-wav.desktop");
  // The other entries still name /first afterwards: adding does not rewrite an existing file even
  // when the executable has moved.
  AddContextMenuKeys(fFolder, "/moved/tunesorter");
  const std::map<std::string, std::string> second = Files(fFolder);
  ASSERT_EQ(second.size(), first.size());
  for (const auto& [name, text] : first) {
    SCOPED_TRACE(name);
    if (name == "Tunesorter-wav.desktop") {
      EXPECT_NE(second.at(name).find("Exec=/moved/tunesorter %f"), std::string::npos);
    } else {
      EXPECT_EQ(second.at(name), text);
    }
  }

  DeleteContextMenuKeys(fFolder);
  EXPECT_TRUE(fs::is_empty(fFolder));
  // Deleting again, with every file already gone, must raise no message for the absent entries.
  DeleteContextMenuKeys(fFolder);
  EXPECT_THAT(fMessages, IsEmpty());
}

TEST_F(ShellEntriesTest, EachEntryThatFailsShowsItsOwnMessageAndTheOthersGoOn) {
  // A file where the folder should be: no entry can be written.
  const std::string blocked = fDir.path().toStdString() + "/file";
  // Every entry path then runs through a regular file, so each write fails and gives its own
  // message, in the order listed below.
  std::ofstream(blocked) << "x";
  AddContextMenuKeys(blocked + "/applications", "/opt/tunesorter/tunesorter");
  const std::string prefix = "Attention! Can not add regirsty key: " + blocked + "/applications/";
  EXPECT_THAT(fMessages,
              ElementsAre(prefix + "Tunesorter-folder.desktop", prefix + "Tunesorter-mp3.desktop",
                          prefix + "Tunesorter-wma.desktop", prefix + "Tunesorter-wav.desktop",
                          prefix + "Tunesorter-flac.desktop"));

  // A folder that cannot be removed in place of one entry: the others are deleted all the same.
  fMessages.clear();
  AddContextMenuKeys(fFolder, "/opt/tunesorter/tunesorter");
  fs::remove(fFolder + "Tunesorter-mp3.desktop");
  // A non-empty folder under the entry's name makes its removal fail, while the four other entries
  // are still removed.
  fs::create_directories(fFolder + "Tunesorter-mp3.desktop/inside");
  DeleteContextMenuKeys(fFolder);
  EXPECT_THAT(fMessages, ElementsAre("Attention! Can not delete registry key: " + fFolder +
                                     "Tunesorter-mp3.desktop"));
  // Only the blocking folder is left.
  EXPECT_EQ(Files(fFolder).size(), 1u);
}

// A path that does not exist yet counts when it could be made; a file at the path or on the way to
// it, and the empty path, do not.
TEST(UserFoldersTest, FilesCanBeCreatedInAFolderOrWhereOneCanBeMade) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  std::ofstream(root + "/file") << "x";
  EXPECT_TRUE(CanCreateFilesIn(root));
  EXPECT_TRUE(CanCreateFilesIn(root + "/not/yet/there"));
  EXPECT_FALSE(CanCreateFilesIn(root + "/file"));
  EXPECT_FALSE(CanCreateFilesIn(root + "/file/below"));
  EXPECT_FALSE(CanCreateFilesIn(""));
}

}  // namespace
}  // namespace tunesorter
