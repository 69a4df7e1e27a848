// Play control: stepping through the play list with wrap-around and removal of vanished
// files, the mount pipeline and its play states, the skips and the play/pause toggle.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageBox.h"
#include "playback/PlayControl.h"
#include "playback/PlayControlFixture.h"
#include "playback/SetStateThread.h"
#include "playback/Voice.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using testing::PlayControlFixture;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class PlayControlTest : public PlayControlFixture {};

TEST_F(PlayControlTest, NextAndPreviousWrapAround) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
  struct TCase {
    int Current, Next, Prev;
  };
  // Each row holds a play list index and the indexes expected after and before it; the last row
  // shows the wrap-around, where from index 2 the next is 0 and the previous is 1.
  const TCase cases[] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  for (const TCase& c : cases) {
    AppState.sComposition = files[c.Current];
    EXPECT_EQ(GetNextComposition(), files[c.Next]) << c.Current;
    EXPECT_EQ(GetPrevComposition(), files[c.Prev]) << c.Current;
  }
  // Not in the play list (or none): nothing.
  AppState.sComposition = (Music() / "elsewhere.mp3").string();
  // A composition that is not in the play list has no neighbours, so both lookups give an empty
  // string; so does an empty composition.
  EXPECT_EQ(GetNextComposition(), "");
  AppState.sComposition.clear();
  EXPECT_EQ(GetPrevComposition(), "");
  // Looking up neighbours of files that all exist must not change the play list.
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
}

TEST_F(PlayControlTest, VanishedNeighboursAreRemovedOnTheWay) {
  struct TCase {
    const char* Name;
    int Current;
    std::vector<int> Deleted;
    bool Next;
    int Expected;  // -1: none
    std::vector<std::string> Left;
  };
  // For example, "wrapping past gone ones" starts at d (index 3) with a and b deleted: the next
  // lookup wraps past a and b, drops both from the list and lands on c. When all others are gone
  // the current file is its own next; when it is gone too, the result is empty and so is the list.
  const TCase cases[] = {
      {"two followers gone", 0, {1, 2}, true, 3, {"a.mp3", "d.mp3"}},
      {"predecessor gone", 2, {1}, false, 0, {"a.mp3", "c.mp3", "d.mp3"}},
      {"wrapping past gone ones", 3, {0, 1}, true, 2, {"c.mp3", "d.mp3"}},
      {"all others gone", 1, {0, 2, 3}, true, 1, {"b.mp3"}},
      {"even the current one gone", 1, {0, 1, 2, 3}, true, -1, {}},
  };
  for (const TCase& c : cases) {
    // The previous case removed entries from the list, so each case rebuilds it from scratch.
    TPlayList::Clear();
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    // Only the files on disk are removed; their entries stay in the play list, so the lookup
    // itself must notice that they are missing.
    for (int index : c.Deleted) fs::remove(files[index]);
    AppState.sComposition = files[c.Current];
    const std::string found = c.Next ? GetNextComposition() : GetPrevComposition();
    EXPECT_EQ(found, c.Expected < 0 ? "" : files[c.Expected]) << c.Name;
    EXPECT_EQ(PlayListNames(), c.Left) << c.Name;
  }
}

TEST_F(PlayControlTest, NextMountsTheFollowingFileAndKeepsTheStateItHad) {
  // The same steps run once while playing and once while paused, and the mounted file must come
  // back in the state it had before.
  for (TPlayState state : {psPlay, psPause}) {
    TPlayList::Clear();
    const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
    Start(files[2], state);
    NextTrackClickDetected();  // the last entry: the first follows
    WaitForPipelines();
    EXPECT_EQ(Composition->FileName(), files[0]) << int(state);
    EXPECT_EQ(AppState.sComposition, files[0]);
    EXPECT_EQ(GetPlayState(), state);
    EXPECT_EQ(Composition->PlayState(), state);
    EXPECT_EQ(Window().fRenderedState, state);
    // The new path shows up in the settings file only if the step saved the composition.
    EXPECT_NE(SettingsText().find(files[0]), std::string::npos) << "the composition is saved";

    // After the step above, the first entry is current, so the previous one wraps round to the
    // last entry.
    PrevTrackClickDetected();  // the first entry: the last follows
    WaitForPipelines();
    EXPECT_EQ(Composition->FileName(), files[2]);
    EXPECT_EQ(GetPlayState(), state);
  }
  // Once every pipeline has ended, this check is expected not to throw.
  EXPECT_NO_THROW(TControlFunctions::CheckThreadsFree());
}

TEST_F(PlayControlTest, OneEntryRemountsAtTheStartOnlyBySeeking) {
  const std::vector<std::string> files = MakePlayList({"a.mp3"});
  // 15000000 ticks at 10'000'000 a second is 1.5 s, far enough from the start position that a
  // remount at the start can be told apart.
  Start(files[0], psPause, 15000000);
  ASSERT_GT(Composition->CurrentTime(), 10000000);
  // Mark the settings file: a save of the composition would replace the marker.
  ASSERT_TRUE(SaveComposition());
  // The saved path is replaced by a marker, so any later save of the composition would write the
  // path back over it.
  std::string text = SettingsText();
  const size_t at = text.find(files[0]);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, files[0].size(), "MARKER");
  WriteSettingsText(text);

  NextTrackClickDetected();
  WaitForPipelines();
  EXPECT_EQ(Composition->FileName(), files[0]);
  // With one entry the next one is the same file, so it must be back at the start position within
  // 0.05 s.
  EXPECT_NEAR(static_cast<double>(Composition->CurrentTime()), kStartPosition, 500000.0);
  EXPECT_EQ(GetPlayState(), psPause);
  // The marker survives, so stepping to the same file did not save the composition again.
  EXPECT_NE(SettingsText().find("MARKER"), std::string::npos) << "no save for the loaded file";
}

TEST_F(PlayControlTest, NextOrPreviousWhileStoppedDoesNothing) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  Start(files[0], psPlay);
  TSetStateThread::SetState(psStop, true);
  // Stopping clears the current composition, so the steps below have no entry to step from.
  ASSERT_EQ(AppState.sComposition, "");
  NextTrackClickDetected();
  PrevTrackClickDetected();
  WaitForPipelines();
  EXPECT_EQ(Composition->FileName(), "");
  EXPECT_EQ(GetPlayState(), psStop);
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

TEST_F(PlayControlTest, SkipsStayWithinTheComposition) {
  const std::vector<std::string> files = MakePlayList({"a.mp3"});
  Start(files[0], psPause);
  const int64_t duration = Composition->Duration();
  // The duration has to be above 1.5 s for the case table below to hold.
  ASSERT_GT(duration, 15000000);
  struct TCase {
    int64_t From;
    bool Forward;
    int64_t Expected;
  };
  const TCase cases[] = {
      {5000000, true, duration},          // 0.5 s + 2 s is past the end: the end
      {10000000, false, kStartPosition},  // 1 s - 2 s: the start position, not 0
      {kStartPosition, false, kStartPosition},
  };
  for (const TCase& c : cases) {
    Composition->SetCurrentTime(c.From);
    c.Forward ? NextNSecondsClickDetected() : PrevNSecondsClickDetected();
    // The skips must land within 0.03 s of the expected time.
    EXPECT_NEAR(static_cast<double>(Composition->CurrentTime()), static_cast<double>(c.Expected),
                300000.0)
        << c.From << (c.Forward ? " forward" : " back");
  }
}

// Skipping with nothing mounted loads nothing, but the toggle still sets the play state and its
// rendering to pause, and the composition stays empty.
TEST_F(PlayControlTest, SkipsAndToggleWithoutCompositionChangeNothing) {
  NextNSecondsClickDetected();
  PrevNSecondsClickDetected();
  EXPECT_EQ(Composition->FileName(), "");
  TControlFunctions::ChangePlayState();
  EXPECT_EQ(GetPlayState(), psPause);
  EXPECT_EQ(Window().fRenderedState, psPause);
  EXPECT_EQ(AppState.sComposition, "");
}

TEST_F(PlayControlTest, ToggleSwitchesBetweenPlayingAndPausing) {
  const std::vector<std::string> files = MakePlayList({"a.mp3"});
  Start(files[0], psPause);
  // Starting from pause, each click flips the state, and the player, the composition and the
  // window must all agree after every click.
  const TPlayState expected[] = {psPlay, psPause, psPlay};
  for (TPlayState state : expected) {
    PlayClickDetected();
    EXPECT_EQ(GetPlayState(), state);
    EXPECT_EQ(Composition->PlayState(), state);
    EXPECT_EQ(Window().fRenderedState, state);
  }
}

TEST_F(PlayControlTest, RefusedFileKeepsThePlayStateAndStaysInThePlayList) {
  std::vector<std::string> files = MakePlayList({"a.mp3"});
  files.push_back(CopyFixture("damaged.mp3", Music(), "b.mp3"));
  TPlayList::Items().push_back(NewMP3Tag(files[1]));
  Start(files[0], psPlay);

  // Stepping onto the damaged file changes the current composition and keeps the play state;
  // unlike a vanished file, the refused one is not removed from the list.
  NextTrackClickDetected();
  WaitForPipelines();
  EXPECT_EQ(AppState.sComposition, files[1]);
  EXPECT_EQ(GetPlayState(), psPlay);
  EXPECT_EQ(PlayListNames(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

// Files that an error ends one after another: play goes on through the round of the play list
// and stops (showing stopped) when the whole round failed; a file that plays to its end starts
// the count again.
TEST_F(PlayControlTest, AWholeRoundOfFailedFilesStopsPlaying) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
  Start(files[0], psPlay);
  struct Step {
    bool failed;
    bool goesOn;
  };
  // With three entries the trace runs: step 0 succeeds, steps 1 and 2 fail, step 3 succeeds and
  // starts the count again, and steps 4 to 6 fail; step 6 is the third failure in a row, a whole
  // round, so play stops there. Step 7 fails once in a new round and play goes on.
  const Step steps[] = {{false, true}, {true, true},  {true, true},  {false, true}, {true, true},
                        {true, true},  {true, false}, {true, true}};
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    EXPECT_EQ(TControlFunctions::ContinueAfterTrackEnd(step.failed), step.goesOn);
    if (!step.goesOn) {
      EXPECT_EQ(GetPlayState(), psStop);
      EXPECT_EQ(Composition->PlayState(), psStop);
      // Playing again starts a fresh count, which is why the single failure in step 7 goes on.
      TSetStateThread::SetState(psPlay, true);  // the user plays again: a new round
    } else {
      EXPECT_EQ(GetPlayState(), psPlay);
    }
  }
}

TEST_F(PlayControlTest, InstallOfAMissingFileSaysSoAndRestoresTheState) {
  const std::vector<std::string> files = MakePlayList({"a.mp3"});
  Start(files[0], psPlay);
  std::vector<std::string> messages;
  // The hook collects message texts instead of showing them; the previous hook is put back right
  // after the call.
  MessageHook previous =
      SetMessageHook([&messages](const std::string& AText) { messages.push_back(AText); });
  const std::string missing = (Music() / "gone.mp3").string();
  EXPECT_EQ(TControlFunctions::InstallComposition(missing, 0), TControlFunctions::mtNone);
  SetMessageHook(previous);
  // There must be exactly one message, and the failed install leaves the player, the composition
  // and the window as they were.
  EXPECT_EQ(messages, std::vector<std::string>{"Composition " + missing + " not exists"});
  EXPECT_EQ(GetPlayState(), psPlay);
  EXPECT_EQ(Composition->FileName(), files[0]);
  EXPECT_EQ(AppState.sComposition, files[0]);
  EXPECT_EQ(Window().fRenderedState, psPlay);
}

TEST_F(PlayControlTest, MountFinalMountsOnlyAfterAMoveOrForAStep) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3"});
  Start(files[0], psPause);
  const std::string missing = (Music() / "gone.mp3").string();
  using namespace TControlFunctions;
  struct TCase {
    TMoveCompositoinResult Moved;
    std::string File;
    bool GotoNext;
    TMountCompositoinResult Expected;
  };
  // Only two rows mount: a move onto an existing file, and a step (mrNone with GotoNext) onto an
  // existing file. Copying, marking, a failed move, a missing file and an empty name all give
  // mtNone.
  const TCase cases[] = {
      {mrCopied, files[1], false, mtNone},  // copying keeps the current one
      {mrMarked, files[1], false, mtNone},   {mrFail, files[1], false, mtNone},
      {mrNone, missing, true, mtNone},  // a vanished file is skipped silently
      {mrMoved, missing, false, mtNone},     {mrNone, "", true, mtNone},
      {mrMoved, files[1], false, mtMounted}, {mrNone, files[0], true, mtMounted},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MountCompositionFinal(c.Moved, c.File, c.GotoNext, kStartPosition), c.Expected)
        << int(c.Moved) << " " << c.File << " " << c.GotoNext;
  }
  // The last mounting row loads files[0] again, so the composition ends where it began.
  EXPECT_EQ(Composition->FileName(), files[0]);
}

// Actions arrive from other threads too (mailbox commands, remote control).
TEST_F(PlayControlTest, ActionsFromAnotherThread) {
  const std::vector<std::string> files = MakePlayList({"a.mp3", "b.mp3", "c.mp3"});
  Start(files[0], psPlay);
  std::atomic<bool> done{false};
  std::thread caller([&done] {
    NextTrackClickDetected();
    PlayClickDetected();
    done = true;
    // Wakes the main thread, so the serving loop below checks done again without waiting.
    MainThread::NotifyWake();
  });
  // The main thread is served while the caller runs, so that work the actions hand to it can be
  // carried out.
  MainThread::ServeUntil([&done] { return done.load(); }, 30000, 5);
  caller.join();
  WaitForPipelines();
  EXPECT_EQ(Composition->FileName(), files[1]);
  // The pause may come before or after the mount; the mount restores what it found.
  EXPECT_EQ(Composition->PlayState(), GetPlayState());
}

}  // namespace
}  // namespace tunesorter
