// TSetStateThread::SetState: the play state of the application and of the composition, the
// tray items, and the rendering on the active window, from the main thread and from workers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/ui/Text.h"
#include "playback/MediaController.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "support/PlayerWindow.h"

namespace tunesorter {
namespace {

class SetStateTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    fFile = CopyFixture("tone.mp3", Folder("music"), "a.mp3");
    ASSERT_TRUE(TMediaController::MountComposition(Composition, fFile, kStartPosition, 0.1f));
    AppState.sComposition = fFile;
  }
  void TearDown() override {
    TControlFunctions::SetIconMenuHandler(nullptr);
    PlayerWindowTest::TearDown();
  }

  static std::string LabelText(ui::Control* AControl) {
    auto* label = dynamic_cast<ui::Label*>(AControl);
    return label ? label->Text() : "<none>";
  }

  std::string fFile;
};

TEST_F(SetStateTest, EachStateReachesTheCompositionTheTrayAndTheWindow) {
  std::vector<TControlFunctions::TIconMenuItems> seen;
  bool handlerOnMain = true;
  TControlFunctions::SetIconMenuHandler([&](const TControlFunctions::TIconMenuItems& AItems) {
    handlerOnMain = handlerOnMain && MainThread::IsMainThread();
    seen.push_back(AItems);
  });

  struct TCase {
    TPlayState State;
    bool PlayVisible;
    TPlayState Rendered;
  };
  const TCase cases[] = {
      {psPlay, false, psPlay}, {psPause, true, psPause}, {psPlay, false, psPlay}};
  for (const TCase& c : cases) {
    seen.clear();
    TSetStateThread::SetState(c.State, true);
    EXPECT_EQ(GetPlayState(), c.State);
    EXPECT_EQ(Composition->PlayState(), c.State);
    EXPECT_EQ(TControlFunctions::IconMenuItems().bPlayVisible, c.PlayVisible);
    EXPECT_EQ(TControlFunctions::IconMenuItems().bPauseVisible, !c.PlayVisible);
    EXPECT_EQ(Window().fRenderedState, c.Rendered);
    // Once by the state change and once by the rendering.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back().bPlayVisible, c.PlayVisible);
  }
  EXPECT_TRUE(handlerOnMain);
  EXPECT_EQ(Composition->FileName(), fFile);
  EXPECT_EQ(AppState.sComposition, fFile);
  EXPECT_EQ(TSetStateThread::Current(), nullptr);
  EXPECT_NO_THROW(TControlFunctions::CheckThreadsFree());
}

TEST_F(SetStateTest, StopUnloadsClearsTheCompositionAndTheLabels) {
  TSetStateThread::SetState(psPlay, true);
  ASSERT_EQ(Window().fRenderedState, psPlay);
  dynamic_cast<ui::Label*>(TControlsCollection::CompositionLabel())->SetText("Title: x");
  dynamic_cast<ui::Label*>(TControlsCollection::FileNameLabel())->SetText("File: x");

  TSetStateThread::SetState(psStop, true);
  EXPECT_EQ(GetPlayState(), psStop);
  EXPECT_EQ(Composition->FileName(), "");
  EXPECT_EQ(AppState.sComposition, "");
  EXPECT_EQ(Window().fRenderedState, psPause);
  EXPECT_EQ(LabelText(TControlsCollection::CompositionLabel()), "Title: ");
  EXPECT_EQ(LabelText(TControlsCollection::FileNameLabel()), "File: ");
  EXPECT_TRUE(TControlFunctions::IconMenuItems().bPlayVisible);
}

TEST_F(SetStateTest, WithoutRenderTheWindowKeepsWhatItShows) {
  TSetStateThread::SetState(psPlay, false);
  EXPECT_EQ(GetPlayState(), psPlay);
  EXPECT_EQ(Composition->PlayState(), psPlay);
  EXPECT_FALSE(TControlFunctions::IconMenuItems().bPlayVisible);
  EXPECT_EQ(Window().fRenderedState, psPause);
  TSetStateThread::SetState(psStop, false);
  EXPECT_EQ(AppState.sComposition, fFile);  // only the rendering clears it
}

// Workers and the main thread change the state at the same time: the calls are serialised, so
// the application and the composition end in the same state and no worker is left.
TEST_F(SetStateTest, ConcurrentCallersFromWorkersAndTheMainThread) {
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&done, w] {
      for (int i = 0; i < 8; ++i)
        TSetStateThread::SetState((i + w) % 2 ? psPlay : psPause, (i % 3) == 0);
      ++done;
    });
  }
  for (int i = 0; i < 8; ++i) TSetStateThread::SetState(i % 2 ? psPause : psPlay, true);
  MainThread::ServeUntil([&done] { return done == 3; }, 60000, 5);
  for (std::thread& worker : workers) worker.join();
  ASSERT_EQ(done, 3);
  EXPECT_EQ(Composition->PlayState(), GetPlayState());
  EXPECT_EQ(TSetStateThread::Current(), nullptr);
  // The window shows the last rendered state of the pair play/pause.
  TSetStateThread::SetState(psPause, true);
  EXPECT_EQ(Window().fRenderedState, psPause);
}

}  // namespace
}  // namespace tunesorter
