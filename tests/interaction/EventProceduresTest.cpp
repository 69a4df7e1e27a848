// The event procedures of the hold flag, the set of target folders, mark mode, rolling down to
// the tray and back, and the change between the main view and a play-list view.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "platform/MainThread.h"
#include "playback/TimeLineTrackingThread.h"
#include "support/PlayerWindow.h"
#include "views/BaseForm.h"

namespace tunesorter {
namespace {

// Each test starts with the main window shown and a main time-line tracker created, because the
// view and roll-down procedures hold and unhold that tracker.
class EventProceduresTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    Window().Show();
    CreateTimeLineTracker();
  }
  // The hooks are cleared first, so that no later test inherits them. The play list then goes
  // before the main tracker is stopped, and the base teardown runs last.
  void TearDown() override {
    SetRollDownHooks({});
    SetPlayListWindowHooks({});
    ClosePlayList();
    StopTimeLineTracker(MainTimeLineTracker.load());
    PlayerWindowTest::TearDown();
  }

  // The stand-in for the play-list window: a window of that name without controls, closed
  // the way the real one is (tracker stopped, workers finished, main view back).
  void ClosePlayList() {
    // Returning when there is no play list lets both the close hook and TearDown call this.
    if (!fPlayList) return;
    StopTimeLineTracker(PlayListTimeLineTracker.load());
    bool finished = false;
    // FinishAllThreads reports through a callback, so the main thread keeps serving until that
    // callback has set the flag, for up to 20000 ms in steps of 10.
    fPlayList->ThreadFactory().FinishAllThreads([&finished] { finished = true; });
    MainThread::ServeUntil([&finished] { return finished; }, 20000, 10);
    // The form is released only after its workers have finished.
    fPlayList.reset();
  }
  void ConnectPlayList() {
    // The create hook counts each call and returns a bare form carrying the play-list window name.
    // The close hook counts each call, checks that it got that same form back, closes it, unholds
    // the main tracker and shows the main view again.
    SetPlayListWindowHooks({[this]() -> ui::Form* {
                              ++fCreated;
                              fPlayList = std::make_unique<TBaseForm>();
                              fPlayList->SetName(TControlsCollection::kPlayListWindowName);
                              return fPlayList.get();
                            },
                            [this](ui::Form& AWindow) {
                              ++fClosed;
                              EXPECT_EQ(&AWindow, fPlayList.get());
                              ClosePlayList();
                              TControlFunctions::UnHoldTracker(MainTimeLineTracker.load());
                              ShowMainView();
                            }});
  }

  // The predicate is never true, so this serves the main thread for the whole AMs, giving queued
  // work time to run.
  static void Serve(int AMs) {
    MainThread::ServeUntil([] { return false; }, AMs, 5);
  }

  // Owned by the fixture; null whenever no play list is open.
  std::unique_ptr<TBaseForm> fPlayList;
  // fCreated lets a test check that a second request to show the play list makes no new window.
  int fCreated = 0;
  int fClosed = 0;
};

TEST_F(EventProceduresTest, HoldDetectedSetsTheFlag) {
  AppState.bHoldDetected = false;
  HoldDetected();
  EXPECT_TRUE(AppState.bHoldDetected);
}

TEST_F(EventProceduresTest, PressingTheActiveSetSelectsSetZero) {
  struct Case {
    uint8_t Active;
    uint8_t Pressed;
    uint8_t Expected;
  };
  // Each case gives the active set, the pressed set and the expected result. For example, {2, 2,
  // 0} shows that pressing the active set 2 falls back to set 0, and {0, 0, 0} shows that pressing
  // set 0 while it is active stays at 0.
  const std::vector<Case> cases = {{0, 2, 2}, {2, 2, 0}, {2, 3, 3}, {4, 1, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    // The casts to int are needed because a uint8_t would be streamed as a character.
    SCOPED_TRACE(::testing::Message() << int(c.Active) << " pressed " << int(c.Pressed));
    AppState.btSetOfPathNumber = c.Active;
    SetOfPathsClickDetected(c.Pressed);
    EXPECT_EQ(AppState.btSetOfPathNumber, c.Expected);
  }
}

TEST_F(EventProceduresTest, MarkModeSwitchesToTheOpposite) {
  AppState.bMarkModeOn = false;
  MarkModeClickDetected();
  EXPECT_TRUE(AppState.bMarkModeOn);
  MarkModeClickDetected();
  EXPECT_FALSE(AppState.bMarkModeOn);
}

TEST_F(EventProceduresTest, RollingDownToTheTrayHidesAndHoldsAndShowingBringsBack) {
  // The first hook returns true, so a tray is there and the window is hidden rather than
  // minimised; the minimise and restore hooks are left empty.
  SetRollDownHooks({[] { return true; }, nullptr, nullptr});
  TTimeLineTrackingThread* tracker = MainTimeLineTracker.load();
  AppState.bRolldownOnFirstPaint = true;

  TControlFunctions::ApplicationVisible(false);
  EXPECT_FALSE(AppState.bAppVisible);
  EXPECT_FALSE(Window().IsVisible());
  EXPECT_TRUE(tracker->IsHolded());

  // The focus shadow is set before showing, so the test can check that coming back clears it.
  TControlsCollection::SetFocusShadow(TControlsCollection::RolldownButton(), true);
  TControlFunctions::ApplicationVisible(true);
  EXPECT_TRUE(AppState.bAppVisible);
  EXPECT_FALSE(AppState.bRolldownOnFirstPaint);
  EXPECT_TRUE(Window().IsVisible());
  EXPECT_FALSE(tracker->IsHolded());
  EXPECT_FALSE(TControlsCollection::IsEffectEnabled(TControlsCollection::RolldownButton(),
                                                    TControlsCollection::geFocusShadow));
  // Without a running remote-control server its indicator stays hidden.
  EXPECT_FALSE(TControlsCollection::RemoteControlIndicator()->Visible());
}

TEST_F(EventProceduresTest, WithoutATrayTheWindowIsMinimisedNotHidden) {
  std::vector<std::string> calls;
  // With no tray, the minimise and restore hooks record each call with the window's name, so the
  // expected list shows exactly one of each, for the main form.
  SetRollDownHooks({[] { return false; },
                    [&calls](ui::Form& AWindow) { calls.push_back("minimize " + AWindow.Name()); },
                    [&calls](ui::Form& AWindow) { calls.push_back("restore " + AWindow.Name()); }});
  TControlFunctions::ApplicationVisible(false);
  EXPECT_TRUE(Window().IsVisible());
  EXPECT_FALSE(AppState.bAppVisible);
  TControlFunctions::ApplicationVisible(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"minimize frmMain", "restore frmMain"}));

  // With no way to minimise the window stays shown: it is never lost.
  SetRollDownHooks({});
  TControlFunctions::ApplicationVisible(false);
  EXPECT_TRUE(Window().IsVisible());
  TControlFunctions::ApplicationVisible(true);
}

TEST_F(EventProceduresTest, RollingDownFromAWorkerChangesTheWindowOnTheMainThread) {
  SetRollDownHooks({[] { return true; }, nullptr, nullptr});
  bool done = false;
  // ApplicationVisible runs on a worker thread. The marker is queued only after it returns, and
  // the test waits for that marker before checking the window.
  std::thread caller([&done] {
    TControlFunctions::ApplicationVisible(false);
    MainThread::Queue([&done] { done = true; });
  });
  ASSERT_TRUE(WaitUntil([&done] { return done; }));
  caller.join();
  EXPECT_FALSE(Window().IsVisible());
  EXPECT_TRUE(MainTimeLineTracker.load()->IsHolded());
  TControlFunctions::ApplicationVisible(true);
  EXPECT_TRUE(Window().IsVisible());
}

TEST_F(EventProceduresTest, ChangeViewWhileRolledDownChangesNoView) {
  ConnectPlayList();
  // With the application rolled down, ChangeView must not create a play list. Serve(300) gives any
  // queued work time to run before fCreated is checked.
  AppState.bAppVisible = false;
  ChangeView();
  Serve(300);
  EXPECT_EQ(fCreated, 0);
  EXPECT_TRUE(Window().IsVisible());
  EXPECT_FALSE(MainTimeLineTracker.load()->IsHolded());
}

TEST_F(EventProceduresTest, ChangeViewWithoutAPlayListWindowKeepsTheMainView) {
  // No play-list hooks are connected here, so ChangeView has no window to go to and the main view
  // and its tracker stay as they were.
  ChangeView();
  Serve(300);
  EXPECT_TRUE(Window().IsVisible());
  EXPECT_FALSE(MainTimeLineTracker.load()->IsHolded());
}

TEST_F(EventProceduresTest, ChangeViewGoesToThePlayListViewAndBack) {
  ConnectPlayList();
  TTimeLineTrackingThread* main = MainTimeLineTracker.load();
  // Hiding the main window and holding its tracker are checked right away. The play list and its
  // tracker appear later, so they are waited for.
  ChangeView();
  EXPECT_FALSE(Window().IsVisible());
  EXPECT_TRUE(main->IsHolded());
  ASSERT_TRUE(WaitUntil([this] { return fPlayList && PlayListTimeLineTracker.load(); }));
  EXPECT_EQ(fCreated, 1);
  EXPECT_TRUE(fPlayList->IsVisible());
  EXPECT_EQ(TControlsCollection::ActiveForm(), fPlayList.get());
  EXPECT_EQ(PlayListTimeLineTracker.load()->ThreadName(), "PlayListTimeLineTrackingThread");
  ShowPlayListView();  // a second one is not made
  EXPECT_EQ(fCreated, 1);

  // The focus shadow is set before going back, so the test can check that the return to the main
  // view clears it.
  TControlsCollection::SetFocusShadow(TControlsCollection::ChangeViewButton(&Window()), true);
  ChangeView();
  EXPECT_EQ(fClosed, 1);
  EXPECT_EQ(fPlayList, nullptr);
  EXPECT_TRUE(Window().IsVisible());
  EXPECT_FALSE(main->IsHolded());
  EXPECT_FALSE(TControlsCollection::IsEffectEnabled(
      TControlsCollection::ChangeViewButton(&Window()), TControlsCollection::geFocusShadow));
}

}  // namespace
}  // namespace tunesorter
