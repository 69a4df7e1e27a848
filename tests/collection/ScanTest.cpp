#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "CollectionFixtures.h"
#include "collection/PlayList.h"
#include "platform/FileSystem.h"
#include "platform/FileWalk.h"
#include "platform/NaturalOrder.h"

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

// The scan as four separate walks, written plainly: entries in name order, a subfolder
// walked when it is met, one walk per extension.
void ReferenceWalk(const fs::path& AFolder, const std::string& AExtension, TarFileName& AOut) {
  std::vector<fs::directory_entry> entries(fs::directory_iterator(AFolder), {});
  std::sort(entries.begin(), entries.end(), [](const auto& ALeft, const auto& ARight) {
    return NaturalLess(ALeft.path().filename().string(), ARight.path().filename().string());
  });
  for (const fs::directory_entry& entry : entries) {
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

TEST(ScanTest, EachFolderIsWalkedByNameInNaturalOrder) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  // Written in an order that is neither the natural nor the byte order; the file system's own
  // listing order is its hash order.
  const char* names[] = {"b.mp3",         "Disc 10/2.mp3", "A.mp3",         "10 x.mp3",
                         "Disc 2/1.wav",  "2 x.mp3",       "a1.mp3",        "Disc 10/10.mp3",
                         "a01.mp3",       "Disc 2/10.mp3", "Disc 2/9.mp3",  "e.mp3",
                         "Disc 10/1.flac", "c.wav"};
  for (const char* name : names) WriteAudio(root + "/" + name);
  const auto paths = [&](std::initializer_list<const char*> ARelative) {
    TarFileName result;
    for (const char* name : ARelative) result.push_back(root + "/" + name);
    return result;
  };
  // Subfolders at their place among the files ("Disc 2" after "b.mp3", before "e.mp3"); the
  // mp3 of the whole tree before the wav, and those before the flac.
  EXPECT_EQ(TPlayList::LoadPlayListAndCheck(root),
            paths({"2 x.mp3", "10 x.mp3", "A.mp3", "a01.mp3", "a1.mp3", "b.mp3", "Disc 2/9.mp3",
                   "Disc 2/10.mp3", "Disc 10/2.mp3", "Disc 10/10.mp3", "e.mp3", "c.wav",
                   "Disc 2/1.wav", "Disc 10/1.flac"}));
  // The order holds for every extension pass of ScanFolder too.
  TarFileName all;
  ScanFolder(root, "", all);
  EXPECT_EQ(all, paths({"2 x.mp3", "10 x.mp3", "A.mp3", "a01.mp3", "a1.mp3", "b.mp3", "c.wav",
                        "Disc 2/1.wav", "Disc 2/9.mp3", "Disc 2/10.mp3", "Disc 10/1.flac",
                        "Disc 10/2.mp3", "Disc 10/10.mp3", "e.mp3"}));
}

TEST(ScanTest, WalkOnSeveralThreadsGivesTheOrderOfAPlainWalk) {
  // Enough folders, at several depths and of uneven sizes, for the workers to share them.
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  const char* kinds[] = {".mp3", ".wma", ".wav", ".flac", ".MP3", ".txt", ".jpg"};
  int number = 0;
  for (int a = 0; a < 8; ++a) {
    WriteAudio(root + "/top" + std::to_string(a) + kinds[a % 7], {}, 10);
    for (int b = 0; b < 6; ++b) {
      const std::string folder = root + "/A" + std::to_string(a) + "/B" + std::to_string(b);
      for (int f = 0; f < (a * 7 + b * 3) % 9; ++f, ++number)
        WriteAudio(folder + "/" + std::to_string(number) + kinds[number % 7], {}, 10);
      if (b % 2 == 0)
        WriteAudio(folder + "/C/D/E/deep" + std::to_string(number) + kinds[(a + b) % 4], {}, 10);
      fs::create_directories(folder + "/empty");
    }
  }
  TarFileName expected;
  for (const char* extension : SupportedExtensions) ReferenceWalk(root, extension, expected);
  ASSERT_GT(expected.size(), 100u);
  for (int run = 0; run < 5; ++run) EXPECT_EQ(TPlayList::LoadPlayListAndCheck(root), expected);

  // The walk given up before its result is taken ends its workers and leaves no folder open.
  const auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = openDescriptors();
  for (int run = 0; run < 5; ++run) {
    // Given up in the middle: the worker holds on at the 40th file until the walk is given
    // up, so some subfolders are open and waiting to be read by then.
    std::atomic<int> seen{0};
    std::atomic<bool> release{false};
    auto abandoned = std::make_unique<FileCollector>(
        root,
        [&](std::string_view) {
          if (++seen == 40)
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return 0;
        },
        1);
    for (int wait = 0; wait < 5000 && seen < 40 && std::thread::hardware_concurrency() > 1; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    release = true;
    abandoned.reset();
  }
  TPlayList::LoadPlayListAndCheck(root);
  EXPECT_EQ(openDescriptors(), before);
  // A root that is a link to a folder is walked; links to folders below it are not.
  const std::string link = root + "-link";
  fs::create_directory_symlink(root, link);
  TarFileName viaLink;
  ScanFolder(link, "flac", viaLink);
  TarFileName flac;
  ScanFolder(root, "flac", flac);
  fs::remove(link);
  ASSERT_EQ(viaLink.size(), flac.size());
  for (size_t i = 0; i < flac.size(); ++i)
    EXPECT_EQ(viaLink[i], link + flac[i].substr(root.size()));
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

// Who may read a file, as the scan decides it for a process of another user: the owner's bits
// count for the owner alone (even when the group's would allow more), then the group's for the
// file's group, primary or supplementary, then the others'. Root reads everything. The scan
// runs in a child process that takes the user's identity; so the table needs root.
TEST(ScanTest, ReadabilityFollowsOwnerGroupAndOtherBits) {
  if (geteuid() != 0) GTEST_SKIP() << "taking another user's identity needs root";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kGroup = 65534;
  constexpr gid_t kSupplementary = 4242;
  const struct {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool readable;  // for kUser with kGroup and kSupplementary
  } cases[] = {
      {"owner-r.mp3", kUser, 0, 0400, true},
      {"owner-none-group-r.mp3", kUser, kGroup, 0040, false},
      {"owner-none-other-r.mp3", kUser, 0, 0004, false},
      {"group-r.mp3", 0, kGroup, 0040, true},
      {"supplementary-r.mp3", 0, kSupplementary, 0040, true},
      {"group-none-other-r.mp3", 0, kSupplementary, 0004, false},
      {"other-r.mp3", 0, 0, 0004, true},
      {"other-write-only.mp3", 0, 0, 0662, false},
      {"nobody.mp3", 0, 0, 0000, false},
  };
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  std::vector<std::string> forUser, forRoot;
  for (const auto& c : cases) {
    const std::string path = root + "/" + c.name;
    WriteAudio(path);
    ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    forRoot.push_back(path);
    if (c.readable) forUser.push_back(path);
  }
  std::sort(forRoot.begin(), forRoot.end());
  std::sort(forUser.begin(), forUser.end());

  TarFileName asRoot = TPlayList::LoadPlayListAndCheck(root);
  std::sort(asRoot.begin(), asRoot.end());
  EXPECT_EQ(asRoot, forRoot);

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child reports the files it found, one per line, and ends without running anything
    // of the parent's (no test framework, no exit handlers).
    close(pipeFds[0]);
    const gid_t groups[] = {kSupplementary};
    if (setgroups(1, groups) != 0 || setresgid(kGroup, kGroup, kGroup) != 0 ||
        setresuid(kUser, kUser, kUser) != 0)
      _exit(2);
    std::string found;
    for (const std::string& file : TPlayList::LoadPlayListAndCheck(root)) found += file + "\n";
    const bool written =
        write(pipeFds[1], found.data(), found.size()) == static_cast<ssize_t>(found.size());
    _exit(written ? 0 : 3);
  }
  close(pipeFds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> asUser;
  for (size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos;
       start = end + 1)
    asUser.push_back(report.substr(start, end - start));
  std::sort(asUser.begin(), asUser.end());
  EXPECT_EQ(asUser, forUser);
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
