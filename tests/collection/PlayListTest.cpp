/*
 * Tests how TPlayList opens a music folder. It scans the folder for audio, reuses the records in
 * the stored list file, reads tags on reader threads only for entries it does not know, and writes
 * the file back only when its bytes would change. The fixture starts each test with an empty play
 * list and a fresh temporary folder. It also installs feedback callbacks that record wait-window
 * events, progress values and messages, so each test can check what the user would see. Tests that
 * steer tag reading install a reader proc, which runs on several threads at once.
 */
#include "collection/PlayList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

#include "CollectionFixtures.h"
#include "app/AppState.h"
#include "collection/LoadMP3TagThread.h"
#include "collection/PlayListFile.h"
#include "framework/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"
#include "views/WaitWindow.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TagBlock;
using testing::WriteAudio;
using testing::WriteBytes;

class PlayListTest : public ::testing::Test {
 protected:
  // Init then Clear gives every test an existing, empty play list; SetFeedback hands back the
  // feedback it replaces, which TearDown puts back.
  void SetUp() override {
    TPlayList::Init();
    TPlayList::Clear();
    fRoot = fDir.path().toStdString();
    TPlayListFeedback feedback;
    // The bounds are truncated to int, so an event reads "begin min max current", e.g. "begin 0 3
    // 3".
    feedback.BeginWait = [this](double AMin, double AMax, double ACurrent) {
      fEvents.push_back("begin " + std::to_string(int(AMin)) + " " + std::to_string(int(AMax)) +
                        " " + std::to_string(int(ACurrent)));
    };
    feedback.SetProgress = [this](double AValue) { fProgress.push_back(AValue); };
    // With no fCancelAnswer set, the wait is never cancelled.
    feedback.IsCancelled = [this] { return fCancelAnswer ? fCancelAnswer() : false; };
    feedback.EndWait = [this] { fEvents.push_back("end"); };
    feedback.ShowMessage = [this](const std::string& AText) { fMessages.push_back(AText); };
    fOldFeedback = TPlayList::SetFeedback(feedback);
  }
  // The feedback is restored first because the installed lambdas capture this fixture; a reader
  // proc left by a test is cleared so the next test starts with none.
  void TearDown() override {
    TPlayList::SetFeedback(fOldFeedback);
    TLoadMP3TagThread::SetReadTagProc({});
    TPlayList::UnInit();
  }

  std::string Path(const std::string& AName) const { return fRoot + "/" + AName; }
  // Reads the list file as written in the test folder; decoding must reach the end without damage.
  std::vector<TMP3Tag> StoredFile() const {
    std::vector<TMP3Tag> entries;
    EXPECT_TRUE(DecodePlayListFile(ReadBytes(Path(kPlayListFileName)), entries, 65535));
    return entries;
  }
  static std::vector<std::string> Names(const std::vector<TMP3Tag>& AEntries) {
    std::vector<std::string> names;
    for (const TMP3Tag& entry : AEntries) names.push_back(entry.FileName);
    return names;
  }
  // Records the files the tag readers read (and reads them).
  void RecordReads() {
    // The proc is called from the reader threads concurrently, so the set is only touched under
    // fReadLock.
    TLoadMP3TagThread::SetReadTagProc([this](TMP3Tag& AEntry, const std::string& AFileName) {
      {
        std::lock_guard lock(fReadLock);
        fRead.insert(AFileName);
      }
      return ReadMP3Tag(AEntry, AFileName);
    });
  }

  QTemporaryDir fDir;
  std::string fRoot;
  TPlayListFeedback fOldFeedback;
  std::vector<std::string> fEvents;
  std::vector<double> fProgress;
  std::vector<std::string> fMessages;
  // Set by a test to decide whether the wait reports a cancel; null means never.
  std::function<bool()> fCancelAnswer;
  std::mutex fReadLock;
  std::set<std::string> fRead;
};

// Only the three audio files enter the list; readme.txt is skipped.
TEST_F(PlayListTest, FirstOpeningReadsEveryTagAndWritesTheHiddenFile) {
  WriteAudio(Path("b.mp3"), TagBlock("Bee", "Band", "Disc", "2000", "", 1));
  WriteAudio(Path("sub/a.wav"));
  WriteAudio(Path("c.mp3"));
  WriteAudio(Path("readme.txt"));
  TPlayList::GeneratePlayList(fRoot);

  const auto& items = TPlayList::Items();
  ASSERT_EQ(items.size(), 3u);
  // The scan lists the mp3 of the whole tree before the wav, so sub/a.wav comes last.
  EXPECT_EQ(items.back().FileName, Path("sub/a.wav"));  // mp3 first, wherever they are
  for (const TMP3Tag& entry : items)
    EXPECT_EQ(entry.FileSize, entry.FileName == Path("b.mp3") ? 1128 : 1000);
  const auto bee = std::find_if(items.begin(), items.end(),
                                [&](const TMP3Tag& e) { return e.FileName == Path("b.mp3"); });
  EXPECT_EQ(bee->Title, "Bee");
  EXPECT_EQ(TPlayList::GetFirstComposition(), items.front().FileName);
  EXPECT_EQ(StoredFile(), items);
  EXPECT_EQ(ReadBytes(Path(".hidden")), "Tunesorter.mtf\n");
  // All three entries are new, so the wait covers 0 to 3, and its current value begins at the
  // maximum.
  EXPECT_EQ(fEvents.front(), "begin 0 3 3");
  EXPECT_EQ(fEvents.back(), "end");
  for (double value : fProgress) EXPECT_TRUE(value >= 0 && value <= 3) << value;

  // Opening again: the same list, the file untouched, still listed once as hidden.
  const auto before = fs::last_write_time(Path(kPlayListFileName));
  TPlayList::Clear();
  fEvents.clear();
  TPlayList::GeneratePlayList(fRoot + "/");
  EXPECT_EQ(TPlayList::Items(), StoredFile());
  EXPECT_TRUE(fEvents.empty());  // nothing to read, no wait window
  EXPECT_EQ(fs::last_write_time(Path(kPlayListFileName)), before);
  EXPECT_EQ(ReadBytes(Path(".hidden")), "Tunesorter.mtf\n");
}

// Known entries keep the stored order, the removed one is dropped, and new files follow in scan
// order, mp3 before wma.
TEST_F(PlayListTest, StoredOrderIsKeptNewFilesComeAfterVanishedOnesAreDropped) {
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.flac"}) WriteAudio(Path(name));
  TPlayList::GeneratePlayList(fRoot);
  // Store a different order, as another machine might have left it.
  std::vector<TMP3Tag> stored = TPlayList::Items();
  std::reverse(stored.begin(), stored.end());
  stored[0].Title = "from the file";
  WriteBytes(Path(kPlayListFileName), EncodePlayListFile(stored));

  // Removes the second file in the stored order, which is why expected loses index 1.
  ASSERT_TRUE(fs::remove(Names(stored)[1]));
  WriteAudio(Path("new.wma"));
  WriteAudio(Path("sub/new.mp3"));
  RecordReads();
  TPlayList::Clear();
  TPlayList::GeneratePlayList(fRoot);

  std::vector<std::string> expected = Names(stored);
  expected.erase(expected.begin() + 1);
  expected.push_back(Path("sub/new.mp3"));
  expected.push_back(Path("new.wma"));
  EXPECT_EQ(Names(TPlayList::Items()), expected);
  // The stored title survives, which shows the entry was taken from the file rather than read
  // again.
  EXPECT_EQ(TPlayList::Items()[0].Title, "from the file");  // known entries are not read again
  // Only the two new files pass through the reader proc.
  EXPECT_EQ(fRead, (std::set<std::string>{Path("sub/new.mp3"), Path("new.wma")}));
  EXPECT_EQ(Names(StoredFile()), expected);
}

// The swapped stored order stays as it is. New files come after it in scan order: mp3 first,
// compared case-insensitively and with numbers by value, e.g. "track 4" before "Track 10", and the
// folder "Bonus" in its name place.
TEST_F(PlayListTest, ReOpeningKeepsTheStoredOrderAndAppendsNewFilesByName) {
  for (const char* name : {"Track 1.mp3", "Track 2.mp3", "Track 3.mp3"}) WriteAudio(Path(name));
  TPlayList::GeneratePlayList(fRoot);
  // A stored order that is not the name order stays as it is.
  std::vector<TMP3Tag> stored = TPlayList::Items();
  std::swap(stored[0], stored[2]);
  WriteBytes(Path(kPlayListFileName), EncodePlayListFile(stored));
  for (const char* name : {"Track 10.mp3", "track 4.mp3", "Bonus/Track 1.mp3", "Track 20.flac",
                           "Track 9.flac", "a.mp3"})
    WriteAudio(Path(name));
  TPlayList::Clear();
  TPlayList::GeneratePlayList(fRoot);

  std::vector<std::string> expected = Names(stored);
  for (const char* name : {"a.mp3", "Bonus/Track 1.mp3", "track 4.mp3", "Track 10.mp3",
                           "Track 9.flac", "Track 20.flac"})
    expected.push_back(Path(name));
  EXPECT_EQ(Names(TPlayList::Items()), expected);
  EXPECT_EQ(Names(StoredFile()), expected);
}

// Each case rewrites the stored file and opens the folder again, then checks whether the file on
// disk still holds exactly the bytes written.
TEST_F(PlayListTest, StoredFileIsRewrittenOnlyWhenItsBytesWouldChange) {
  for (const char* name : {"a.mp3", "b.mp3"}) WriteAudio(Path(name));
  TPlayList::GeneratePlayList(fRoot);
  std::vector<TMP3Tag> stored = TPlayList::Items();
  const struct {
    std::string title;   // given to the first entry in the stored file
    std::string expect;  // what the file holds after the next opening
  } cases[] = {
      {"Plain", "Plain"},
      {std::string(260, 'w'), std::string(255, 'w')},  // too wide: cut, and written so
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},
  };
  // A 260-character title is cut to 255 when read, so writing back would differ and the file is
  // rewritten; "Plain" and the UTF-8 "Café" read back unchanged, so the file is left alone.
  for (const auto& c : cases) {
    stored[0].Title = c.title;
    const std::string bytes = EncodePlayListFile(stored);
    WriteBytes(Path(kPlayListFileName), bytes);
    TPlayList::Clear();
    TPlayList::GeneratePlayList(fRoot);
    EXPECT_EQ(TPlayList::Items()[0].Title, c.expect);
    const std::vector<TMP3Tag> now = StoredFile();
    EXPECT_EQ(now, TPlayList::Items());
    // The bytes stay unchanged exactly when the title survived reading.
    EXPECT_EQ(ReadBytes(Path(kPlayListFileName)) == bytes, c.title == c.expect) << c.title;
  }
}

// The file holds records a, b, a, then a, b again and a c record cut short. Duplicates are skipped
// and the cut record is lost, so c counts as new and is read again.
TEST_F(PlayListTest, DamagedFileKeepsTheRecordsBeforeTheDamage) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) WriteAudio(Path(name));
  TPlayList::GeneratePlayList(fRoot);
  std::vector<TMP3Tag> stored = TPlayList::Items();
  for (TMP3Tag& entry : stored) entry.Title = "stored";
  std::string bytes = EncodePlayListFile(stored);
  // Cut inside the last record; and a duplicate record of the first file before it.
  bytes = EncodePlayListFile({stored[0], stored[1], stored[0]}) + bytes.substr(0, bytes.size() - 9);
  WriteBytes(Path(kPlayListFileName), bytes);

  RecordReads();
  TPlayList::Clear();
  TPlayList::GeneratePlayList(fRoot);
  const auto& items = TPlayList::Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Names(items), Names(stored));
  EXPECT_EQ(items[0].Title, "stored");
  EXPECT_EQ(items[1].Title, "stored");
  // With no tag in the file, reading it again gives the file's stem as its title.
  EXPECT_EQ(items[2].Title, fs::path(stored[2].FileName).stem().string());  // read again
  EXPECT_EQ(fRead, std::set<std::string>{stored[2].FileName});
  EXPECT_EQ(StoredFile(), items);
}

// The chunk size is a tenth of the count, rounded half to even, e.g. 65535 gives 6553.5 and then
// 6554. Each range spans chunk size plus one positions: 25 gives chunk 2, so ranges of 3 and a
// last one of 1, nine in all. 3 gives chunk 0, so one position per range.
TEST_F(PlayListTest, ChunksOfTagReaders) {
  using Ranges = std::vector<std::pair<uint16_t, uint16_t>>;
  EXPECT_EQ(TagReaderChunkSize(6), 1);   // 0.6
  EXPECT_EQ(TagReaderChunkSize(25), 2);  // 2.5: to even
  EXPECT_EQ(TagReaderChunkSize(15), 2);  // 1.5: to even
  EXPECT_EQ(TagReaderChunkSize(35), 4);  // 3.5: to even
  EXPECT_EQ(TagReaderChunkSize(65535), 6554);
  EXPECT_EQ(TagReaderRanges(6), (Ranges{{0, 1}, {2, 3}, {4, 5}}));
  EXPECT_EQ(TagReaderRanges(7), (Ranges{{0, 1}, {2, 3}, {4, 5}, {6, 6}}));
  EXPECT_EQ(
      TagReaderRanges(25),
      (Ranges{{0, 2}, {3, 5}, {6, 8}, {9, 11}, {12, 14}, {15, 17}, {18, 20}, {21, 23}, {24, 24}}));
  EXPECT_EQ(TagReaderRanges(3), (Ranges{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_TRUE(TagReaderRanges(0).empty());
  // Every position is covered once, in order, for any size.
  for (uint32_t n : {1u, 5u, 9u, 10u, 11u, 99u, 1000u, 65535u}) {
    uint32_t next = 0;
    for (const auto& [first, last] : TagReaderRanges(n)) {
      EXPECT_EQ(first, next);
      EXPECT_GE(last, first);
      next = last + 1u;
    }
    EXPECT_EQ(next, n);
  }
}

// 25 files give nine readers, eight with three entries and the last with entry 24 alone. Each
// reader reads only its first entry before stopping, so 16 entries stay unread. In the stored file
// they keep FileSize -1 as the unread mark.
TEST_F(PlayListTest, CancelLeavesUnreadEntriesForTheNextOpening) {
  for (int i = 0; i < 25; ++i) WriteAudio(Path("f" + std::to_string(100 + i) + ".mp3"));
  // The first entry of every reader waits until all nine readers are inside their first
  // entry, the cancel has been seen and the readers told to stop (the queued call runs in the
  // wait that follows); each reader then stops after that entry.
  ManualResetEvent release;
  std::atomic<int> entered{0};
  // Waits up to ten seconds for all nine readers to be blocked, then queues the release on the
  // main thread and reports a cancel.
  fCancelAnswer = [&] {
    for (int i = 0; i < 1000 && entered < 9; ++i) Thread::Sleep(10);
    MainThread::Queue([&] { release.SetEvent(); });
    return true;
  };
  TLoadMP3TagThread::SetReadTagProc([&](TMP3Tag& AEntry, const std::string& AFileName) {
    ++entered;
    release.WaitFor(10000);
    return ReadMP3Tag(AEntry, AFileName);
  });
  TPlayList::GeneratePlayList(fRoot);

  const std::vector<TMP3Tag> stored = StoredFile();
  ASSERT_EQ(stored.size(), 25u);
  std::set<std::string> unread;
  for (size_t i = 0; i < stored.size(); ++i) {
    // The first entries of the readers are at 0, 3, 6, …, 21 and 24.
    const bool firstOfReader = i % 3 == 0 || i == 24;
    EXPECT_EQ(stored[i].FileSize, firstOfReader ? 1000 : -1) << i;
    if (stored[i].FileSize == -1) unread.insert(stored[i].FileName);
  }
  EXPECT_EQ(unread.size(), 16u);
  EXPECT_EQ(fEvents.back(), "end");

  // The next opening, with no cancel, reads exactly the entries left unread.
  fCancelAnswer = nullptr;
  RecordReads();
  TPlayList::Clear();
  TPlayList::GeneratePlayList(fRoot);
  EXPECT_EQ(fRead, unread);
  for (const TMP3Tag& entry : StoredFile()) EXPECT_EQ(entry.FileSize, 1000);
}

// Uses the real wait window: the first read queues a main-thread call that samples the progress
// bar and presses Cancel.
TEST_F(PlayListTest, WaitWindowShowsProgressAndItsCancelButtonStopsTheReaders) {
  for (int i = 0; i < 25; ++i) WriteAudio(Path("w" + std::to_string(100 + i) + ".mp3"));
  // The real wait window; the readers wait until its Cancel button has been pressed and the
  // play list has seen it.
  ManualResetEvent release;
  TPlayListFeedback feedback = TPlayListFeedback::DefaultFeedback();
  const auto isCancelled = feedback.IsCancelled;
  feedback.IsCancelled = [&, isCancelled] {
    const bool cancelled = isCancelled();
    if (cancelled) MainThread::Queue([&] { release.SetEvent(); });
    return cancelled;
  };
  TPlayList::SetFeedback(feedback);
  std::atomic<bool> first{true};
  double maximum = -1, value = -1;
  std::string buttonText;
  TLoadMP3TagThread::SetReadTagProc([&](TMP3Tag& AEntry, const std::string& AFileName) {
    if (first.exchange(false)) {
      MainThread::Queue([&] {
        if (TfrmWait* window = ActiveWaitWindow()) {
          maximum = window->pbLine().Max();
          value = window->pbLine().Value();
          window->bnCancel().OnClick(window->bnCancel());
          buttonText = window->bnCancel().Text();
        }
      });
    }
    release.WaitFor(10000);
    return ReadMP3Tag(AEntry, AFileName);
  });
  TPlayList::GeneratePlayList(fRoot);

  // The bar's maximum is the 25 entries to read, and its value still stands at the maximum when
  // the first read happens.
  EXPECT_EQ(maximum, 25);
  EXPECT_EQ(value, 25);
  // Pressing Cancel relabels the button.
  EXPECT_EQ(buttonText, "Canceled");
  EXPECT_EQ(ActiveWaitWindow(), nullptr);  // gone at the end of the wait
  // The cancel state does not outlast the wait.
  EXPECT_FALSE(IsCancelled());
  int unread = 0;
  for (const TMP3Tag& entry : StoredFile()) unread += entry.FileSize == -1;
  // Thread scheduling decides how many first entries got read, so only a lower bound is checked.
  EXPECT_GE(unread, 16);  // at most the first entry of each of the nine readers was read
}

// A progress callback that throws ends the opening. The readers must be stopped and waited for
// before the exception leaves, and the wait window is still ended.
TEST_F(PlayListTest, FailureDuringTheWaitEndsTheReadersFirst) {
  for (int i = 0; i < 25; ++i) WriteAudio(Path("e" + std::to_string(100 + i) + ".mp3"));
  std::atomic<int> reads{0};
  std::atomic<bool> failed{false};
  TLoadMP3TagThread::SetReadTagProc([&](TMP3Tag& AEntry, const std::string& AFileName) {
    Thread::Sleep(5);
    // After the first few reads the readers wait for the failure, so it comes during the wait
    // however the threads are scheduled.
    if (++reads >= 3)
      for (int i = 0; i < 2000 && !failed; ++i) Thread::Sleep(5);
    return ReadMP3Tag(AEntry, AFileName);
  });
  // Setting empty feedback hands back the fixture's; it is re-installed with only SetProgress
  // changed.
  TPlayListFeedback feedback = TPlayList::SetFeedback({});
  feedback.SetProgress = [&failed](double) {
    failed = true;
    throw Exception("progress failed");
  };
  TPlayList::SetFeedback(feedback);
  EXPECT_THROW(TPlayList::GeneratePlayList(fRoot), Exception);
  // The readers were stopped and waited for: none of them reads on afterwards.
  EXPECT_EQ(LoadMP3TagThreads, nullptr);
  EXPECT_EQ(fEvents.back(), "end");
  const int readsAtReturn = reads;
  Thread::Sleep(50);
  EXPECT_EQ(reads, readsAtReturn);
  EXPECT_LT(readsAtReturn, 25);
}

// When BeginWait throws, no reader thread starts and no "end" event follows.
TEST_F(PlayListTest, FailureBeforeTheReadersStartLeavesNoWaitWindowAndNoReaders) {
  for (int i = 0; i < 12; ++i) WriteAudio(Path("f" + std::to_string(100 + i) + ".mp3"));
  RecordReads();
  TPlayListFeedback feedback = TPlayList::SetFeedback({});
  feedback.BeginWait = [](double, double, double) { throw Exception("wait window failed"); };
  TPlayList::SetFeedback(feedback);
  EXPECT_THROW(TPlayList::GeneratePlayList(fRoot), Exception);
  EXPECT_EQ(LoadMP3TagThreads, nullptr);
  // The wait window never began, so it is not ended either, and no reader ever ran.
  EXPECT_TRUE(fEvents.empty());
  std::lock_guard lock(fReadLock);
  EXPECT_TRUE(fRead.empty());
}

// A folder with no audio ends with an empty list. Both hidden data files are deleted and their
// names removed from .hidden, while other names stay.
TEST_F(PlayListTest, FolderWithoutAudioDeletesBothHiddenFiles) {
  WriteAudio(Path("notes.txt"));
  // A stored file with a record: the file it names is gone, so the play list stays empty.
  WriteBytes(Path(kPlayListFileName), EncodePlayListFile({NewMP3Tag(Path("gone.mp3"))}));
  WriteBytes(Path(kHashFileName), "old");
  WriteBytes(Path(".hidden"), "Tunesorter.mtf\nmine\nTunesorter.hfp\n");
  TPlayList::GeneratePlayList(fRoot);
  EXPECT_TRUE(TPlayList::Items().empty());
  EXPECT_FALSE(fs::exists(Path(kPlayListFileName)));
  EXPECT_FALSE(fs::exists(Path(kHashFileName)));
  EXPECT_EQ(ReadBytes(Path(".hidden")), "mine\n");
  EXPECT_TRUE(fEvents.empty());

  // A folder that does not exist: nothing happens.
  TPlayList::GeneratePlayList(Path("absent"));
  EXPECT_TRUE(TPlayList::Items().empty());
  EXPECT_FALSE(fs::exists(Path("absent")));
}

// A folder standing where the list file belongs makes writing throw, but the tags were already
// read and the list is complete.
TEST_F(PlayListTest, FileThatCannotBeWrittenFailsWithTheListComplete) {
  WriteAudio(Path("a.mp3"));
  fs::create_directories(Path(kPlayListFileName));  // a folder where the file belongs
  EXPECT_THROW(TPlayList::GeneratePlayList(fRoot), Exception);
  ASSERT_EQ(TPlayList::Items().size(), 1u);
  EXPECT_EQ(TPlayList::Items()[0].FileSize, 1000);
}

// A lookup with a path finds that entry. Without one it uses AppState.sComposition. An unknown or
// empty name gives a record named "nil" with an empty title and size 0.
TEST_F(PlayListTest, CurrentCompositionRecord) {
  WriteAudio(Path("a.mp3"), TagBlock("Ay", "", "", "", "", 0));
  WriteAudio(Path("b.mp3"));
  TPlayList::GeneratePlayList(fRoot);
  EXPECT_EQ(TPlayList::GetCurrentCompositionRecord(Path("a.mp3")).Title, "Ay");
  AppState.sComposition = Path("a.mp3");
  EXPECT_EQ(TPlayList::GetCurrentCompositionRecord().Title, "Ay");
  AppState.sComposition = Path("b.mp3");
  EXPECT_EQ(TPlayList::GetCurrentCompositionRecord().FileName, Path("b.mp3"));
  AppState.sComposition.clear();
  EXPECT_EQ(TPlayList::GetCurrentCompositionRecord().FileName, "nil");
  const TMP3Tag none = TPlayList::GetCurrentCompositionRecord(Path("c.mp3"));
  EXPECT_EQ(none.FileName, "nil");
  EXPECT_EQ(none.Title, "");
  EXPECT_EQ(none.FileSize, 0);
  // After UnInit the play list no longer exists and lookups give "nil" or an empty name. Init may
  // then be called twice and leaves an empty list.
  TPlayList::UnInit();
  EXPECT_FALSE(TPlayList::Exists());
  EXPECT_EQ(TPlayList::GetCurrentCompositionRecord(Path("a.mp3")).FileName, "nil");
  EXPECT_EQ(TPlayList::GetFirstComposition(), "");
  TPlayList::Init();
  TPlayList::Init();
  EXPECT_TRUE(TPlayList::Exists());
  EXPECT_TRUE(TPlayList::Items().empty());
}

// 65537 wav files plus one mp3 give 65538 scanned files. The list keeps the first
// kMaxPlayListCount of them in scan order and tells the user exactly once.
TEST_F(PlayListTest, MoreThan65535FilesKeepTheFirst65535AndTellOnce) {
  const int total = 65537;
  fs::create_directories(Path("many"));
  for (int i = 0; i < total; ++i) WriteBytes(Path("many/" + std::to_string(i) + ".wav"), "");
  WriteAudio(Path("first.mp3"));
  const TarFileName files = TPlayList::LoadPlayListAndCheck(fRoot);
  ASSERT_EQ(files.size(), size_t(total) + 1);

  TPlayList::GeneratePlayList(fRoot);
  ASSERT_EQ(TPlayList::Items().size(), kMaxPlayListCount);
  EXPECT_EQ(Names(TPlayList::Items()),
            std::vector<std::string>(files.begin(), files.begin() + kMaxPlayListCount));
  ASSERT_EQ(fMessages.size(), 1u);
  EXPECT_NE(fMessages[0].find("65535"), std::string::npos);
  EXPECT_EQ(StoredFile().size(), kMaxPlayListCount);
}

}  // namespace
}  // namespace tunesorter
