// Duplicate mode on real files: the reduction of the play list to its groups, the fingerprint
// cache (its keys, damage, another tree's cache, deletion), the hash threads' ranges, the wait
// with its progress and cancel.
#include "collection/Duplicates.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "CollectionFixtures.h"
#include "app/AppState.h"
#include "collection/CalculateHashThread.h"
#include "collection/FileFingerprint.h"
#include "collection/HashFile.h"
#include "platform/FileSystem.h"
#include "platform/FileWalk.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using testing::ReadBytes;
using testing::WriteBytes;

// A fingerprint no file has: what a cache hit shows.
std::string CachedMark(char ADigit) {
  return std::string(64, ADigit) + "|1|2|3";
}

// AContent repeated to ASize bytes: files of equal content when both arguments are equal.
std::string Content(char AContent, size_t ASize = 40000) {
  std::string bytes(ASize, AContent);
  for (size_t i = 0; i < ASize; i += 997) bytes[i] = static_cast<char>(i / 997);
  return bytes;
}

class DuplicatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TPlayList::Init();
    TPlayList::Clear();
    fRoot = fDir.path().toStdString();
    fOldPlayListFeedback = TPlayList::SetFeedback({});
    TPlayListFeedback feedback;
    feedback.BeginWait = [this](double AMin, double AMax, double ACurrent) {
      fEvents.push_back("begin " + std::to_string(int(AMin)) + " " + std::to_string(int(AMax)) +
                        " " + std::to_string(int(ACurrent)));
    };
    feedback.SetProgress = [this](double AValue) { fProgress.push_back(AValue); };
    feedback.IsCancelled = [this] {
      if (fCancel) fCancelSeen = true;
      return fCancel.load();
    };
    feedback.EndWait = [this] { fEvents.push_back("end"); };
    fOldFeedback = SetHashFeedback(feedback);
    fOldMainPath = AppState.sMainPath;
    AppState.sMainPath = fRoot;
  }
  void TearDown() override {
    SetHashFeedback(fOldFeedback);
    TPlayList::SetFeedback(fOldPlayListFeedback);
    TCalculateHashThread::SetFingerprintProc({});
    AppState.sMainPath = fOldMainPath;
    TPlayList::UnInit();
  }

  std::string Path(const std::string& ARelative) const { return fRoot + "/" + ARelative; }
  std::string CacheFile() const { return Path(kHashFileName); }

  // Play list entries of the given files with their metadata read, in this order.
  void SetPlayList(const std::vector<std::string>& ARelatives) {
    TPlayList::Clear();
    for (const std::string& relative : ARelatives) {
      TMP3Tag entry = NewMP3Tag(Path(relative));
      ReadMP3Tag(entry, Path(relative));
      TPlayList::Items().push_back(entry);
    }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TMP3Tag& entry : TPlayList::Items()) names.push_back(entry.FileName);
    return names;
  }
  std::map<std::string, std::string> HashesByName() const {
    std::map<std::string, std::string> hashes;
    for (const TMP3Tag& entry : TPlayList::Items()) hashes[entry.FileName] = entry.Hash;
    return hashes;
  }
  std::vector<THashRecord> CacheRecords() const {
    std::vector<THashRecord> records;
    EXPECT_TRUE(DecodeHashFile(ReadBytes(CacheFile()), records));
    return records;
  }
  int HiddenListings(const std::string& AName) const {
    const std::string list = ReadBytes(Path(".hidden"));
    int count = 0;
    for (size_t at = 0; (at = list.find(AName, at)) != std::string::npos; at += AName.size())
      ++count;
    return count;
  }

  QTemporaryDir fDir;
  std::string fRoot;
  std::string fOldMainPath;
  TPlayListFeedback fOldFeedback;
  TPlayListFeedback fOldPlayListFeedback;
  std::vector<std::string> fEvents;
  std::vector<double> fProgress;
  std::atomic<bool> fCancel{false};      // what the wait's Cancel answers
  std::atomic<bool> fCancelSeen{false};  // the wait has asked and was told to cancel
};

TEST_F(DuplicatesTest, IdenticalFilesAnywhereUnderTheMainPathEndUpAdjacent) {
  WriteBytes(Path("a/one.mp3"), Content('x'));
  WriteBytes(Path("b/c/d/copy of one.flac"), Content('x'));
  WriteBytes(Path("a/other.mp3"), Content('y'));
  WriteBytes(Path("alone.wav"), Content('z'));
  WriteBytes(Path("b/same size, other bytes.mp3"), Content('w'));
  TPlayList::GeneratePlayList(fRoot);
  ASSERT_EQ(TPlayList::Items().size(), 5u);

  LeaveOnlyDuplicates();
  EXPECT_THAT(Names(), UnorderedElementsAre(Path("a/one.mp3"), Path("b/c/d/copy of one.flac")));
  EXPECT_EQ(TPlayList::Items()[0].Hash, GetFileFingerprint(Path("a/one.mp3")));
  EXPECT_EQ(TPlayList::Items()[0].Hash, TPlayList::Items()[1].Hash);
  // The cache holds every entry of the list it was computed for, and is listed hidden once.
  EXPECT_EQ(CacheRecords().size(), 5u);
  EXPECT_EQ(HiddenListings(kHashFileName), 1);
  // Again (from the full list): the same result from the cache, which holds the list already
  // and is left as it is (the same file, not a new one renamed over it), listed once.
  const auto inode = [&] {
    struct stat st {};
    return stat(CacheFile().c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto written = inode();
  TCalculateHashThread::SetFingerprintProc([](const std::string&, int32_t) -> std::string {
    ADD_FAILURE() << "a file was read although the cache holds it";
    return {};
  });
  TPlayList::Clear();
  TPlayList::GeneratePlayList(fRoot);
  LeaveOnlyDuplicates();
  TCalculateHashThread::SetFingerprintProc({});
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_EQ(inode(), written);
  EXPECT_EQ(HiddenListings(kHashFileName), 1);
  // A list in another order has the same fingerprints, and the cache is written in its order.
  TPlayList::Clear();
  TPlayList::GeneratePlayList(fRoot);
  std::reverse(TPlayList::Items().begin(), TPlayList::Items().end());
  const std::string last = TPlayList::Items().front().FileName;
  LeaveOnlyDuplicates();
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_EQ(CacheRecords().front().FileName, last);
}

TEST_F(DuplicatesTest, ThreeCopiesAndTwoCopiesGiveTwoGroupsInFingerprintOrder) {
  const std::vector<std::pair<std::string, char>> contents = {
      {"p1.mp3", 'p'}, {"q1.mp3", 'q'},      {"single.mp3", 's'},
      {"p2.wav", 'p'}, {"sub/q2.mp3", 'q'}, {"sub/p3.flac", 'p'}};
  std::vector<std::string> files;
  for (const auto& [file, content] : contents) {
    WriteBytes(Path(file), Content(content));
    files.push_back(file);
  }
  SetPlayList(files);
  LeaveOnlyDuplicates();

  const auto& items = TPlayList::Items();
  ASSERT_EQ(items.size(), 5u);
  const std::string p = GetFileFingerprint(Path("p1.mp3"));
  const std::string q = GetFileFingerprint(Path("q1.mp3"));
  ASSERT_NE(p, q);
  const std::string& low = std::min(p, q);
  const size_t lowCount = low == p ? 3 : 2;
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(items[i].Hash, i < lowCount ? low : std::max(p, q)) << i;
  // Inside a group, the play list's order.
  std::vector<std::string> ps, qs;
  for (const TMP3Tag& entry : items) (entry.Hash == p ? ps : qs).push_back(entry.FileName);
  EXPECT_THAT(ps, ElementsAre(Path("p1.mp3"), Path("p2.wav"), Path("sub/p3.flac")));
  EXPECT_THAT(qs, ElementsAre(Path("q1.mp3"), Path("sub/q2.mp3")));
}

TEST(ReduceToDuplicatesTest, GroupsInOrdinalOrder) {
  const auto entry = [](const std::string& AName, const std::string& AHash) {
    TMP3Tag e = NewMP3Tag(AName);
    e.Hash = AHash;
    return e;
  };
  std::vector<TMP3Tag> items = {
      entry("/1", "abc|2"), entry("/2", "abc|12"), entry("/3", ""),      entry("/4", "abc|2"),
      entry("/5", "unique"), entry("/6", ""),     entry("/7", "abc|12"), entry("/1", "abc|2"),
      entry("/8", "Abc|2"),  entry("/9", "9bc|2"), entry("/10", "9bc|2")};
  ReduceToDuplicates(items);
  std::vector<std::string> got;
  for (const TMP3Tag& e : items) got.push_back(e.FileName + " " + e.Hash);
  // Entries without a fingerprint are a group too; "/1" with its fingerprint is kept once;
  // ordinal order: "" < "9" < "a", and "abc|12" < "abc|2"; an upper-case "A" is another text.
  EXPECT_THAT(got, ElementsAre("/3 ", "/6 ", "/9 9bc|2", "/10 9bc|2", "/2 abc|12", "/7 abc|12",
                               "/1 abc|2", "/4 abc|2"));
}

TEST_F(DuplicatesTest, ChangedNameSizeOrTimeGetsANewFingerprintUnchangedKeepsTheCachedOne) {
  struct Case {
    const char* Changed;
    void (*Change)(THashRecord&);
    bool Cached;
  };
  const Case cases[] = {
      {"nothing", [](THashRecord&) {}, true},
      {"name", [](THashRecord& R) { R.FileName += ".old"; }, false},
      {"size", [](THashRecord& R) { R.FileSize += 1; }, false},
      {"creation time", [](THashRecord& R) { R.CreationTime += 1.0 / 86400000; }, false},
      {"last write time", [](THashRecord& R) { R.LastWritten -= 1.0 / 86400000; }, false},
  };
  std::vector<std::string> files;
  for (size_t i = 0; i < std::size(cases); ++i) {
    files.push_back("f" + std::to_string(i) + ".mp3");
    WriteBytes(Path(files.back()), Content(static_cast<char>('a' + i)));
  }
  SetPlayList(files);
  // A cache written when each file still had its old key, with a mark instead of a fingerprint.
  std::vector<TMP3Tag> old = TPlayList::Items();
  for (size_t i = 0; i < old.size(); ++i) {
    THashRecord record{old[i].FileName, old[i].FileSize, old[i].CreationTime, old[i].LastWritten,
                       CachedMark(static_cast<char>('0' + i))};
    cases[i].Change(record);
    old[i].FileName = record.FileName;
    old[i].FileSize = record.FileSize;
    old[i].CreationTime = record.CreationTime;
    old[i].LastWritten = record.LastWritten;
    old[i].Hash = record.Hash;
  }
  WriteBytes(CacheFile(), EncodeHashFile(old));

  UpdateHashes(fRoot);
  const auto& items = TPlayList::Items();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(items[i].Hash, cases[i].Cached ? CachedMark(static_cast<char>('0' + i))
                                             : GetFileFingerprint(Path(files[i])))
        << cases[i].Changed;
  // The cache now holds the entries as they are.
  const std::vector<THashRecord> records = CacheRecords();
  ASSERT_EQ(records.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(records[i].FileName, items[i].FileName);
    EXPECT_EQ(records[i].Hash, items[i].Hash);
  }
}

TEST_F(DuplicatesTest, BadCacheFilesGiveNoFalseHitsAndAreRewritten) {
  const std::vector<std::string> files = {"a.mp3", "b.mp3", "c.mp3"};
  for (const std::string& file : files) WriteBytes(Path(file), Content(file[0]));
  SetPlayList(files);
  const std::vector<TMP3Tag> entries = TPlayList::Items();
  const auto marked = [&](const std::string& AFromRoot) {
    std::vector<TMP3Tag> cached = entries;
    for (size_t i = 0; i < cached.size(); ++i) {
      cached[i].FileName.replace(0, fRoot.size(), AFromRoot);
      cached[i].Hash = CachedMark(static_cast<char>('0' + i));
    }
    return cached;
  };
  const std::string good = EncodeHashFile(marked(fRoot));
  const size_t second = EncodeHashFile({marked(fRoot)[0]}).size();
  std::string damaged = good;
  damaged[second + 3] = '\x01';  // the second record's name no longer begins with "/"

  struct Case {
    const char* What;
    std::function<void()> Make;
    std::vector<bool> Cached;
  };
  const Case cases[] = {
      {"another tree's cache, same names below it",
       [&] { WriteBytes(CacheFile(), EncodeHashFile(marked(fRoot + "/elsewhere"))); },
       {false, false, false}},
      {"second record damaged", [&] { WriteBytes(CacheFile(), damaged); }, {true, false, true}},
      {"cut inside the last record",
       [&] { WriteBytes(CacheFile(), good.substr(0, good.size() - 1)); },
       {true, true, false}},
      {"garbage", [&] { WriteBytes(CacheFile(), std::string(5000, '\xA5')); },
       {false, false, false}},
      {"a pipe, not a file (unreadable)",
       [&] { ASSERT_EQ(mkfifo(CacheFile().c_str(), 0600), 0); }, {false, false, false}},
  };
  for (const Case& c : cases) {
    std::error_code error;
    fs::remove(CacheFile(), error);
    c.Make();
    TPlayList::Items() = entries;
    UpdateHashes(fRoot);
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(TPlayList::Items()[i].Hash, c.Cached[i] ? CachedMark(static_cast<char>('0' + i))
                                                        : GetFileFingerprint(Path(files[i])))
          << c.What << " " << i;
    // Rewritten whole, as a plain file.
    EXPECT_TRUE(fs::is_regular_file(CacheFile())) << c.What;
    EXPECT_EQ(CacheRecords().size(), files.size()) << c.What;
  }
}

TEST_F(DuplicatesTest, EmptyPlayListDeletesTheCacheAndItsHiddenListing) {
  WriteBytes(Path("a.mp3"), Content('a'));
  SetPlayList({"a.mp3"});
  UpdateHashes(fRoot + "/");  // a trailing separator names the same folder
  ASSERT_TRUE(fs::exists(CacheFile()));
  ASSERT_EQ(HiddenListings(kHashFileName), 1);
  WriteBytes(Path(".hidden"), ReadBytes(Path(".hidden")) + "other\n");

  TPlayList::Clear();
  LeaveOnlyDuplicates();
  EXPECT_TRUE(TPlayList::Items().empty());
  EXPECT_FALSE(fs::exists(CacheFile()));
  EXPECT_EQ(HiddenListings(kHashFileName), 0);
  EXPECT_EQ(HiddenListings("other"), 1);
}

TEST_F(DuplicatesTest, WithoutAMainPathFingerprintsAreComputedAndNoCacheIsWritten) {
  WriteBytes(Path("a.mp3"), Content('a'));
  SetPlayList({"a.mp3"});
  AppState.sMainPath.clear();  // a single file is open
  const bool before = fs::exists(std::string("/") + kHashFileName);
  LeaveOnlyDuplicates();
  EXPECT_TRUE(TPlayList::Items().empty());  // one entry has no twin
  EXPECT_FALSE(fs::exists(CacheFile()));
  EXPECT_EQ(fs::exists(std::string("/") + kHashFileName), before);
}

TEST_F(DuplicatesTest, CancelLeavesTheRestEmptyWrittenAsEmptyAndComputedNextTime) {
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) {
    files.push_back("t" + std::to_string(i) + ".mp3");
    WriteBytes(Path(files.back()), Content(static_cast<char>('a' + i % 4)));
  }
  SetPlayList(files);
  const size_t threads = HashThreadRanges(TPlayList::Items(), FileWorkerCount()).size();
  ASSERT_GE(threads, 1u);
  // Each thread's first file waits for the cancel; the wait asks after 1000 ms.
  TCalculateHashThread::SetFingerprintProc([this](const std::string& AName, int32_t ASize) {
    while (!fCancelSeen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return GetFileFingerprint(AName, ASize, nullptr);
  });
  fCancel = true;
  UpdateHashes(fRoot);
  TCalculateHashThread::SetFingerprintProc({});

  size_t computed = 0;
  for (const TMP3Tag& entry : TPlayList::Items()) computed += entry.Hash.empty() ? 0 : 1;
  EXPECT_LE(computed, threads);
  EXPECT_LT(computed, files.size());
  EXPECT_EQ(fEvents.front(), "begin 0 8 8");
  EXPECT_EQ(fEvents.back(), "end");
  const std::vector<THashRecord> records = CacheRecords();
  ASSERT_EQ(records.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(records[i].Hash, TPlayList::Items()[i].Hash);

  // Next time the missing ones are computed, the others come from the cache.
  fCancel = false;
  SetPlayList(files);
  UpdateHashes(fRoot);
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(TPlayList::Items()[i].Hash, GetFileFingerprint(Path(files[i]))) << i;
}

TEST_F(DuplicatesTest, WaitShowsWhatIsLeftEverySecond) {
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) {
    files.push_back("s" + std::to_string(i) + ".mp3");
    WriteBytes(Path(files.back()), Content('s'));
  }
  SetPlayList(files);
  // Three files are done at once; the others wait until the wait has shown its progress.
  std::atomic<int> started{0};
  std::atomic<bool> shown{false};
  TPlayListFeedback feedback = SetHashFeedback({});
  const auto record = feedback.SetProgress;
  feedback.SetProgress = [&](double AValue) {
    record(AValue);
    shown = true;
  };
  SetHashFeedback(feedback);
  TCalculateHashThread::SetFingerprintProc([&](const std::string& AName, int32_t ASize) {
    if (started++ >= 3)
      while (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return GetFileFingerprint(AName, ASize, nullptr);
  });
  const auto begun = std::chrono::steady_clock::now();
  CalculateHashes();
  // The first look comes after a second and shows the five left.
  ASSERT_FALSE(fProgress.empty());
  EXPECT_EQ(fProgress.front(), 5.0);
  EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(1000));
  EXPECT_EQ(fEvents.front(), "begin 0 8 8");
  EXPECT_EQ(fEvents.back(), "end");
  for (const TMP3Tag& entry : TPlayList::Items())
    EXPECT_EQ(entry.Hash, GetFileFingerprint(Path("s0.mp3")));
  // Nothing left to compute: no wait at all.
  fEvents.clear();
  EXPECT_FALSE(CalculateHashes());
  EXPECT_TRUE(fEvents.empty());
}

TEST(HashThreadRangesTest, RangesCoverTheListAndShareTheMissingFingerprints) {
  const auto list = [](const std::string& AMissing) {
    std::vector<TMP3Tag> items;
    for (char c : AMissing) {
      items.push_back(NewMP3Tag("/x"));
      if (c == '.') items.back().Hash = "known";
    }
    return items;
  };
  using Ranges = std::vector<std::pair<uint16_t, uint16_t>>;
  struct Case {
    std::string Missing;  // "m" lacks a fingerprint, "." has one
    unsigned Workers;
    Ranges Expected;
  };
  const Case cases[] = {
      {"mmmmmmmm", 2, {{0, 3}, {4, 7}}},
      {"mmmmmmm", 2, {{0, 3}, {4, 6}}},
      {"........mmmm", 2, {{0, 9}, {10, 11}}},  // new files at the end are shared out
      {"m.......", 4, {{0, 7}}},                  // one file: one thread
      {"mm", 4, {{0, 0}, {1, 1}}},
      {"........", 2, {}},                        // nothing to compute
      {"", 2, {}},
      {"mmm", 0, {{0, 2}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HashThreadRanges(list(c.Missing), c.Workers), c.Expected) << c.Missing;
}

}  // namespace
}  // namespace tunesorter
