/*
 * Exercises ExtractZip and IsSafeZipEntryName on archives built with the test WriteZip helper in a
 * temporary folder. Each test writes an archive, unpacks it into an Update folder, and compares
 * the resulting tree, contents and permissions using Listing and Read. Refusals must throw
 * ZipError, and every refused archive is checked to leave the folders untouched, so name checks,
 * link checks and the size limit have to act before any entry is written. Links already present in
 * the target are expected to be replaced or refused, never written through.
 */
#include "platform/ZipArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ZipWriter.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using test::WriteZip;
using test::ZipEntry;

std::string Read(const fs::path& APath) {
  // Binary mode so contents compare byte for byte.
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every path below AFolder, relative to it, sorted.
std::vector<std::string> Listing(const fs::path& AFolder) {
  std::vector<std::string> paths;
  // The iterator does not descend into directory links by default, so a link is listed but what it
  // points to is not.
  for (const auto& entry : fs::recursive_directory_iterator(AFolder))
    paths.push_back(fs::relative(entry.path(), AFolder).string());
  // Sorted because the directory walk order is unspecified.
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(ZipArchive, EntryNamesThatLeaveTheFolder) {
  // Names whose parts only contain dots, like a..b, pass; a parent step with either slash, a
  // leading slash or backslash, a drive prefix, an empty name or a bare ./ fails.
  const struct {
    const char* Name;
    bool Safe;
  } cases[] = {
      {"TunesorterSetup", true},
      {"docs/readme.txt", true},
      {"docs/", true},
      {"./a/./b", true},
      {"a..b/..c", true},
      {"../TunesorterSetup", false},
      {"docs/../../x", false},
      {"..", false},
      {"docs\\..\\..\\x", false},
      {"/etc/passwd", false},
      {"\\x", false},
      {"C:x", false},
      {"", false},
      {"./", false},
  };
  // The name is printed with any failing case.
  for (const auto& c : cases) EXPECT_EQ(IsSafeZipEntryName(c.Name), c.Safe) << c.Name;
}

TEST(ZipArchive, UnpacksFilesFoldersAndTheExecutableBit) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  const fs::path target = root / "Update";
  fs::create_directory(target);
  // An existing file that the archive must overwrite.
  std::ofstream(target / "TunesorterSetup") << "old";
  // Modes are Unix st_mode values: 0100755 a regular file with execute bits, 040755 a folder;
  // entries without a mode get the helper's default.
  ASSERT_TRUE(WriteZip((root / "a.zip").string(),
                       {{"TunesorterSetup", "#!/bin/sh\n", 0100755},
                        {"docs/", "", 040755},
                        {"docs/more/notes.txt", "notes"},
                        {"empty.txt", ""}}));
  ExtractZip((root / "a.zip").string(), target.string());
  // docs/more appears though no entry names it: folders are created for a file entry's path.
  EXPECT_EQ(Listing(target), (std::vector<std::string>{"TunesorterSetup", "docs", "docs/more",
                                                       "docs/more/notes.txt", "empty.txt"}));
  EXPECT_EQ(Read(target / "TunesorterSetup"), "#!/bin/sh\n");
  EXPECT_EQ(Read(target / "docs/more/notes.txt"), "notes");
  // The execute bit comes from the entry's mode; empty.txt has none.
  EXPECT_NE(fs::status(target / "TunesorterSetup").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(fs::status(target / "empty.txt").permissions() & fs::perms::owner_exec,
            fs::perms::none);
}

TEST(ZipArchive, RefusedArchivesWriteNothing) {
  // Each archive starts with a harmless entry, so the listing check proves refusal happens before
  // anything is written; the last two cases add link entries (mode 0120777) that point outside or
  // are written through.
  const std::vector<std::vector<ZipEntry>> archives = {
      {{"TunesorterSetup", "x"}, {"../escaped", "x"}},
      {{"TunesorterSetup", "x"}, {"sub/../../escaped", "x"}},
      {{"TunesorterSetup", "x"}, {"/tmp/escaped", "x"}},
      {{"TunesorterSetup", "x"}, {"link", "../", 0120777}, {"link/escaped", "x"}},
      {{"TunesorterSetup", "x"}, {"link", "/etc/passwd", 0120777}},
  };
  for (const auto& entries : archives) {
    QTemporaryDir temp;
    const fs::path root = temp.path().toStdString();
    fs::create_directory(root / "Update");
    // The second entry's name labels the case.
    ASSERT_TRUE(WriteZip((root / "a.zip").string(), entries)) << entries[1].Name;
    EXPECT_THROW(ExtractZip((root / "a.zip").string(), (root / "Update").string()), ZipError)
        << entries[1].Name;
    // Listing the root, not just Update, also catches an entry written beside the target.
    EXPECT_EQ(Listing(root), (std::vector<std::string>{"Update", "a.zip"})) << entries[1].Name;
  }
}

// An archive of a few kilobytes can unpack to gigabytes: the stated sizes are added up before
// anything is written.
TEST(ZipArchive, ArchivesUnpackingToMoreThanTheLimitWriteNothing) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  fs::create_directory(root / "Update");
  const std::string archive = (root / "a.zip").string();
  ASSERT_TRUE(WriteZip(archive, {{"TunesorterSetup", std::string(3000, 'x')},
                                 {"Index/guide.html", std::string(3000, 'y')}}));
  // The stated sizes add to 6000 bytes, so 5999 is refused and 6000 passes: the limit is
  // inclusive.
  EXPECT_THROW(ExtractZip(archive, (root / "Update").string(), 5999), ZipError);
  EXPECT_EQ(Listing(root), (std::vector<std::string>{"Update", "a.zip"}));
  ExtractZip(archive, (root / "Update").string(), 6000);
  EXPECT_EQ(Read(root / "Update" / "Index" / "guide.html"), std::string(3000, 'y'));
}

TEST(ZipArchive, LinksInTheFolderAreNotFollowed) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  fs::create_directories(root / "Update");
  fs::create_directories(root / "outside");
  std::ofstream(root / "outside/file") << "mine";
  // A folder link and a file link inside the target, both pointing outside it.
  fs::create_directory_symlink(root / "outside", root / "Update/docs");
  fs::create_symlink(root / "outside/file", root / "Update/file");
  ASSERT_TRUE(WriteZip((root / "a.zip").string(), {{"file", "replaced"}}));
  ExtractZip((root / "a.zip").string(), (root / "Update").string());
  // The file link is replaced by a regular file instead of being written through.
  EXPECT_FALSE(fs::is_symlink(root / "Update/file"));
  EXPECT_EQ(Read(root / "Update/file"), "replaced");
  ASSERT_TRUE(WriteZip((root / "b.zip").string(), {{"docs/file", "through the link"}}));
  // A path through the folder link is refused, and the outside file keeps its content.
  EXPECT_THROW(ExtractZip((root / "b.zip").string(), (root / "Update").string()), ZipError);
  EXPECT_EQ(Read(root / "outside/file"), "mine");
  EXPECT_EQ(Listing(root / "outside"), std::vector<std::string>{"file"});
}

TEST(ZipArchive, DamagedArchiveFails) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  // A file that starts with a zip header signature but holds no valid archive.
  std::ofstream(root / "a.zip") << "PK\x03\x04 this is not a zip archive";
  EXPECT_THROW(ExtractZip((root / "a.zip").string(), root.string()), ZipError);
  // A missing archive fails with the same error type.
  EXPECT_THROW(ExtractZip((root / "missing.zip").string(), root.string()), ZipError);
}

}  // namespace
}  // namespace tunesorter
