/*
 * Checks that RemoveUpdateLeftovers deletes every file under the update folder, however deep, but
 * keeps its folders and a linked folder. The file reached through that link must survive, and a
 * missing folder must raise no message. Messages are caught through the message hook, and the hook
 * is reset before the leftovers are listed.
 */
#include "system/UpdateLeftovers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

TEST(UpdateLeftovers, FilesAtAnyDepthGoFoldersAndLinkedFilesStay) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  const fs::path update = root / "Update";
  fs::create_directories(update / "data/deeper");
  fs::create_directories(root / "outside");
  for (const char* file : {"TunesorterSetup.zip", "TunesorterSetup", "data/a.dat", "data/deeper/b"})
    std::ofstream(update / file) << "x";
  std::ofstream(root / "outside/kept") << "x";
  // The link points outside the update folder, so removing files through it would delete
  // "outside/kept".
  fs::create_directory_symlink(root / "outside", update / "linked");
  std::vector<std::string> messages;
  SetMessageHook([&messages](const std::string& AText) { messages.push_back(AText); });
  RemoveUpdateLeftovers(update.string());
  // A folder that does not exist must pass silently: the final check expects no message at all.
  RemoveUpdateLeftovers((root / "no such folder").string());
  SetMessageHook({});
  std::vector<std::string> left;
  // The iterator does not follow directory links by default, so "linked" is listed but nothing
  // inside it.
  for (const auto& entry : fs::recursive_directory_iterator(update))
    left.push_back(entry.path().lexically_relative(update).string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"data", "data/deeper", "linked"}));
  EXPECT_TRUE(fs::exists(root / "outside/kept"));
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace tunesorter
