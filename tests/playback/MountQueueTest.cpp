// The mount line: mount pipelines and openings of folders take their turns one at a time, in
// the order in which they were asked for, however quickly the requests follow each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "collection/OpenFolder.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "playback/MountQueue.h"
#include "playback/PlayControl.h"
#include "playback/PlayControlFixture.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

TEST(MountQueueTest, TurnsFollowTheReservationsAndSkipAbandonedPlaces) {
  ASSERT_TRUE(TMountQueue::Idle());
  std::mutex lock;
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};

  std::vector<TMountQueue::TTicket> tickets;
  for (int i = 0; i < 6; ++i) tickets.push_back(TMountQueue::Reserve());
  TMountQueue::Abandon(tickets[2]);  // its worker never starts
  EXPECT_FALSE(TMountQueue::TryEnterNow()) << "places are waiting";

  // The workers start in the reverse order of their places.
  std::vector<std::thread> workers;
  for (int i = 5; i >= 0; --i) {
    if (i == 2) continue;
    workers.emplace_back([&, i] {
      TMountTurn turn(tickets[i]);
      const int now = ++inside;
      mostInside = std::max(mostInside.load(), now);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      {
        std::lock_guard guard(lock);
        order.push_back(i);
      }
      --inside;
    });
  }
  for (std::thread& worker : workers) worker.join();

  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4, 5}));
  EXPECT_EQ(mostInside.load(), 1);
  EXPECT_TRUE(TMountQueue::Idle());
  // An empty line is entered at once.
  ASSERT_TRUE(TMountQueue::TryEnterNow());
  EXPECT_FALSE(TMountQueue::Idle());
  EXPECT_FALSE(TMountQueue::TryEnterNow()) << "the turn is held";
  TMountQueue::Leave();
  EXPECT_TRUE(TMountQueue::Idle());
}

// At close the waiting places are given up (their work is dropped) while the turn under way
// goes on; the line is empty once that one leaves.
TEST(MountQueueTest, CancelledWaitersGiveUpTheirPlacesAndTheTurnUnderWayGoesOn) {
  ASSERT_TRUE(TMountQueue::TryEnterNow());  // the action under way
  std::atomic<bool> closing{false};
  std::atomic<int> ran{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&, ticket = TMountQueue::Reserve()] {
      TMountTurn turn(ticket, [&closing] { return closing.load(); });
      if (turn.Entered()) ++ran;
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  closing = true;
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(ran.load(), 0);
  EXPECT_FALSE(TMountQueue::Idle()) << "the action under way still holds the turn";
  TMountQueue::Leave();
  EXPECT_TRUE(TMountQueue::Idle());
  // A place reserved after the given-up ones gets its turn as usual.
  std::thread later([ticket = TMountQueue::Reserve(), &ran] {
    TMountTurn turn(ticket, [] { return false; });
    if (turn.Entered()) ++ran;
  });
  later.join();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_TRUE(TMountQueue::Idle());
}

class MountLineTest : public testing::PlayControlFixture {
 protected:
  void SetUp() override {
    PlayControlFixture::SetUp();
    SetsOfPaths[0].sTopLeftPath = Corner().string();
  }

  fs::path Corner() { return Folder("corner"); }
  ui::Control* TopLeft() { return TControlsCollection::TopLeftArea(); }

  static std::vector<std::string> Names(const fs::path& AFolder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(AFolder))
      if (entry.path().extension() == ".mp3") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool InPlayList(const std::string& AFile) {
    const std::vector<TMP3Tag>& items = TPlayList::Items();
    return std::any_of(items.begin(), items.end(),
                       [&](const TMP3Tag& AEntry) { return AEntry.FileName == AFile; });
  }

  // The player ends in a consistent state: playing the current composition of the play list.
  void ExpectPlayingAnEntry(const std::string& AWhat) {
    EXPECT_EQ(GetPlayState(), psPlay) << AWhat;
    EXPECT_EQ(Composition->PlayState(), psPlay) << AWhat;
    EXPECT_EQ(Window().fRenderedState, psPlay) << AWhat;
    EXPECT_EQ(AppState.sComposition, Composition->FileName()) << AWhat;
    EXPECT_TRUE(InPlayList(AppState.sComposition)) << AWhat << ": " << AppState.sComposition;
  }
};

TEST_F(MountLineTest, ASecondCornerClickDuringTheFirstSortsNothingMore) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
  AppState.btCopyMode = kCopyModeMove;
  Start(files[0], psPlay);
  TargetClickDetected(TopLeft());
  TargetClickDetected(TopLeft());  // before the first one has been carried out
  WaitForPipelines();

  EXPECT_EQ(Names(Corner()), (std::vector<std::string>{"a.mp3"}));
  EXPECT_EQ(Names(Music()), (std::vector<std::string>{"b.mp3", "c.mp3", "d.mp3"}));
  EXPECT_EQ(Composition->FileName(), files[1]);
  ExpectPlayingAnEntry("after two clicks");
}

TEST_F(MountLineTest, RequestsInQuickSuccessionLeaveThePlayerPlayingAndEveryFileOnce) {
  const std::vector<std::string> names = {"a.mp3", "b.mp3", "c.mp3", "d.mp3",
                                          "e.mp3", "f.mp3", "g.mp3", "h.mp3"};
  const std::vector<std::string> files = MakePlayList(names);
  const uintmax_t size = fs::file_size(files[0]);
  AppState.btCopyMode = kCopyModeMove;
  Start(files[0], psPlay);

  // Bursts of sorts, steps and re-openings, each burst asked for without waiting. Only the
  // first sort of a burst finds the composition it was asked for still current.
  for (int round = 0; round < 4; ++round) {
    TargetClickDetected(TopLeft());
    NextTrackClickDetected();
    NextTrackClickDetected();
    TargetClickDetected(TopLeft());
    PrevTrackClickDetected();
    if (round % 2 == 1) {
      TControlFunctions::OpenFolder(Music().string(), paNoChange, AppState.sComposition, false);
    }
    TargetClickDetected(TopLeft());
    NextTrackClickDetected();
    WaitForPipelines();
    ExpectPlayingAnEntry("round " + std::to_string(round));
  }

  // Every file is in exactly one of the two folders, whole.
  std::vector<std::string> all = Names(Music());
  const std::vector<std::string> sorted = Names(Corner());
  EXPECT_EQ(sorted.size(), 4u) << "one sort a burst";
  all.insert(all.end(), sorted.begin(), sorted.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, names);
  for (const std::string& name : sorted) EXPECT_EQ(fs::file_size(Corner() / name), size) << name;
  EXPECT_NO_THROW(TControlFunctions::CheckThreadsFree());
}

TEST_F(MountLineTest, AnOpeningAskedForDuringAMountWaitsForItAndWins) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
  const fs::path other = Folder("other");
  CopyFixture("tone.wav", other, "x.wav");
  CopyFixture("tone.flac", other, "y.flac");
  Start(files[0], psPlay);

  for (int round = 0; round < 3; ++round) {
    NextTrackClickDetected();
    AppState.iCurrentTime = kStartPosition;
    TControlFunctions::OpenFolder(other.string(), paRemember, {}, false);
    WaitForPipelines();
    EXPECT_EQ(AppState.sMainPath, other.string());
    EXPECT_EQ(fs::path(Composition->FileName()).parent_path(), other) << round;
    ExpectPlayingAnEntry("round " + std::to_string(round));

    // And back, with a step asked for right after the opening.
    TControlFunctions::OpenFolder(Music().string(), paReset, files[0], false);
    NextTrackClickDetected();
    WaitForPipelines();
    ExpectPlayingAnEntry("back, round " + std::to_string(round));
  }
}

TEST_F(MountLineTest, AnOpeningInMarkModeDoesNotSortThePlayingComposition) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  AppState.btCopyMode = kCopyModeMove;
  AppState.bMarkModeOn = true;
  Start(files[0], psPlay);
  TargetClickDetected(TopLeft());  // marks the corner
  WaitForPipelines();
  ASSERT_TRUE(WaitUntil([this] { return TControlFunctions::GetMarkedLeafControl() == TopLeft(); }))
      << "the corner is marked";

  // Re-opening the folder at the playing composition only mounts it again.
  TControlFunctions::OpenFolder(Music().string(), paNoChange, files[0], false);
  WaitForPipelines();
  EXPECT_TRUE(Names(Corner()).empty());
  EXPECT_EQ(Names(Music()), (std::vector<std::string>{"a.mp3", "b.mp3"}));
  ExpectPlayingAnEntry("re-opened");

  // A step in mark mode still sorts into the marked corner.
  NextTrackClickDetected();
  WaitForPipelines();
  EXPECT_EQ(Names(Corner()), (std::vector<std::string>{"a.mp3"}));
}

}  // namespace
}  // namespace tunesorter
