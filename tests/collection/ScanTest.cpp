#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "CollectionFixtures.h"
#include "collection/PlayList.h"
#include "platform/FileSystem.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteAudio;
using testing::WriteBytes;

// The extension with its dot, from the last dot of the name (".mp3" alone is one), lower case.
std::string Extension(const fs::path& APath) {
  std::string name = APath.filename().string();
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  return extension;
}

// The scan as four separate walks, written plainly: entries in directory order, a subfolder
// walked when it is met, one walk per extension.
void ReferenceWalk(const fs::path& AFolder, const std::string& AExtension, TarFileName& AOut) {
  for (const fs::directory_entry& entry : fs::directory_iterator(AFolder)) {
    if (entry.is_directory() && !entry.is_symlink()) {
      ReferenceWalk(entry.path(), AExtension, AOut);
    } else if (entry.is_regular_file()) {
      if (Extension(entry.path()) == "." + AExtension) AOut.push_back(entry.path().string());
    }
  }
}

TEST(ScanTest, OneWalkGivesTheOrderOfOneWalkPerExtension) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  const char* names[] = {"b.mp3",       "a.wav",     "sub/c.mp3",      "sub/deep/d.FLAC",
                         "sub/e.WMA",   "notes.txt", "z/y/x/f.mp3",    "z/g.wav",
                         "SONG.MP3",    "h.flac",    "sub/deep/i.mp3", "cover.jpg",
                         "noextension", "z/.mp3",    "sub/j.Mp3",      "k.wma"};
  for (const char* name : names) WriteAudio(root + "/" + name);
  fs::create_directories(root + "/empty/folder");

  const TarFileName files = TPlayList::LoadPlayListAndCheck(root);
  TarFileName expected;
  for (const char* extension : SupportedExtensions) ReferenceWalk(root, extension, expected);
  EXPECT_EQ(files, expected);
  ASSERT_EQ(files.size(), 13u);
  // mp3 of the whole tree first, then wma, wav, flac.
  const auto kind = [](const std::string& AName) {
    const std::string extension = Extension(AName);
    return extension == ".mp3" ? 0 : extension == ".wma" ? 1 : extension == ".wav" ? 2 : 3;
  };
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                             [&](auto& a, auto& b) { return kind(a) < kind(b); }));
  // ScanFolder for one extension, and for every file.
  TarFileName flac{"first"};
  ScanFolder(root, "flac", flac);
  TarFileName expectedFlac{"first"};
  ReferenceWalk(root, "flac", expectedFlac);
  EXPECT_EQ(flac, expectedFlac);
  EXPECT_EQ(flac.size(), 3u);
  TarFileName all;
  ScanFolder(root + "/", "", all);  // a trailing separator names the same files
  EXPECT_EQ(all.size(), std::size(names));
  EXPECT_NE(std::find(all.begin(), all.end(), root + "/noextension"), all.end());
}

TEST(ScanTest, SupportedFileComparesTheExtensionExactly) {
  const struct {
    const char* name;
    bool supported;
  } cases[] = {
      {"/m/a.mp3", true},      {"/m/a.wma", true},      {"/m/a.wav", true},
      {"/m/a.flac", true},     {"/m/SONG.MP3", false},  {"/m/a.Flac", false},
      {"/m/a.ogg", false},     {"/m/mp3", false},       {"/m.mp3/noext", false},
      {"/m/a.mp3.txt", false}, {"relative.flac", true}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSupportedFile(c.name), c.supported) << c.name;
}

TEST(ScanTest, LockedFilesAreInUseAndLeftOut) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  const std::string free1 = root + "/free.mp3", byFlock = root + "/flock.mp3",
                    byFcntl = root + "/fcntl.mp3", byOfd = root + "/ofd.mp3";
  for (const auto& path : {free1, byFlock, byFcntl, byOfd}) WriteAudio(path);
  EXPECT_FALSE(IsFileLocked(root + "/absent.mp3"));
  EXPECT_FALSE(IsFileLocked(free1));

  const int fd1 = open(byFlock.c_str(), O_RDONLY);
  const int fd2 = open(byFcntl.c_str(), O_RDWR);
  const int fd3 = open(byOfd.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd1, LOCK_SH), 0);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 10;
  range.l_len = 5;  // a part of the file is enough
  ASSERT_EQ(fcntl(fd2, F_SETLK, &range), 0);
  range.l_pid = 0;
  ASSERT_EQ(fcntl(fd3, F_OFD_SETLK, &range), 0);

  for (const auto& path : {byFlock, byFcntl, byOfd}) EXPECT_TRUE(IsFileLocked(path)) << path;
  TarFileName files = TPlayList::LoadPlayListAndCheck(root);
  EXPECT_EQ(files, TarFileName{free1});

  close(fd1);
  close(fd2);
  close(fd3);
  for (const auto& path : {byFlock, byFcntl, byOfd}) EXPECT_FALSE(IsFileLocked(path)) << path;
  EXPECT_EQ(TPlayList::LoadPlayListAndCheck(root).size(), 4u);
}

TEST(ScanTest, UnreadableFilesAreInUse) {
  if (geteuid() == 0) GTEST_SKIP() << "every file is readable for root";
  QTemporaryDir dir;
  const std::string path = dir.filePath("closed.mp3").toStdString();
  WriteAudio(path);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_TRUE(IsFileLocked(path));
  EXPECT_TRUE(TPlayList::LoadPlayListAndCheck(dir.path().toStdString()).empty());
}

TEST(ScanTest, LinksToFilesCountLinksToFoldersAreNotWalked) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  WriteAudio(root + "/music/a.mp3");
  fs::create_symlink(root + "/music/a.mp3", root + "/music/link.mp3");
  fs::create_symlink(root + "/music", root + "/music/loop");  // would never end if followed
  fs::create_symlink(root + "/music/missing.mp3", root + "/music/dangling.mp3");
  TarFileName files = TPlayList::LoadPlayListAndCheck(root);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (TarFileName{root + "/music/a.mp3", root + "/music/link.mp3"}));
}

TEST(ScanTest, MissingFolderYieldsNothing) {
  QTemporaryDir dir;
  EXPECT_TRUE(TPlayList::LoadPlayListAndCheck(dir.filePath("absent").toStdString()).empty());
  TarFileName files;
  ScanFolder(dir.filePath("absent").toStdString(), "", files);
  EXPECT_TRUE(files.empty());
}

TEST(HiddenListTest, NamesAreAddedOnceAndRemovedWithTheirFile) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  WriteBytes(root + "/.hidden", "other");  // a user's list without a final newline
  EXPECT_TRUE(AddToHiddenList(root, "Tunesorter.mtf"));
  EXPECT_TRUE(AddToHiddenList(root, "Tunesorter.mtf"));
  EXPECT_TRUE(AddToHiddenList(root, "Tunesorter.hfp"));
  EXPECT_EQ(ReadBytes(root + "/.hidden"), "other\nTunesorter.mtf\nTunesorter.hfp\n");
  EXPECT_TRUE(IsInHiddenList(root, "Tunesorter.hfp"));
  EXPECT_FALSE(IsInHiddenList(root, "Tunesorter"));

  EXPECT_TRUE(RemoveFromHiddenList(root, "Tunesorter.mtf"));
  EXPECT_EQ(ReadBytes(root + "/.hidden"), "other\nTunesorter.hfp\n");
  EXPECT_TRUE(RemoveFromHiddenList(root, "other"));
  EXPECT_TRUE(RemoveFromHiddenList(root, "Tunesorter.hfp"));
  EXPECT_FALSE(fs::exists(root + "/.hidden"));  // nothing left in it
  EXPECT_TRUE(RemoveFromHiddenList(root, "Tunesorter.hfp"));
}

}  // namespace
}  // namespace tunesorter
