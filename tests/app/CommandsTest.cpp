// The mailbox commands: handed from the catcher's thread to the main thread, in order; kept
// during an opening, dropped after the shutdown began.
#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "app/CommandTable.h"
#include "app/Commands.h"
#include "app/Settings.h"
#include "collection/OpenFolder.h"
#include "collection/PlayList.h"
#include "interaction/EventProcedures.h"
#include "platform/MainThread.h"
#include "playback/Composition.h"
#include "playback/TimeLineTrackingThread.h"
#include "system/ShellEntries.h"
#include "support/PlayerWindow.h"
#include "support/SineWave.h"

namespace tunesorter::testing {
namespace {

namespace fs = std::filesystem;

class CommandsTest : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    RegisterCommands();
    StartCommands();
  }
  void TearDown() override {
    StopCommands();
    ClearCommands();
    TControlFunctions::SetLeaveOnlyDuplicatesHook(nullptr);
    PlayerWindowTest::TearDown();
  }

  // Dispatches the commands from another thread, as the parameter catcher does.
  static void FromCatcherThread(const std::vector<std::pair<std::string, std::string>>& ACommands) {
    std::thread catcher([&] {
      for (const auto& [code, argument] : ACommands) DispatchCommand(code, argument);
    });
    catcher.join();
  }

  static std::string SettingsText() {
    std::ifstream file(SettingsFilePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string MakeMusic(const std::string& AFolder) {
    WriteSineWav((Folder(AFolder) / "a.wav").string(), 30);
    WriteSineWav((Folder(AFolder) / "b.wav").string(), 30);
    return Folder(AFolder).string();
  }
};

TEST_F(CommandsTest, ModeCommandsRunOnTheMainThreadInTheirOrder) {
  FromCatcherThread({{"16", ""}, {"16", ""}, {"23", ""}, {"20", ""}, {"20", ""}, {"21", ""}});
  // Nothing ran on the catcher's thread.
  EXPECT_EQ(AppState.btCopyMode, 0);
  EXPECT_FALSE(AppState.bMarkModeOn);
  EXPECT_EQ(AppState.btSetOfPathNumber, 0);

  // copy -> move; mark on; set 2, set 2 again = set 0, then set 3.
  EXPECT_TRUE(WaitUntil([] {
    return AppState.btCopyMode == kCopyModeMove && AppState.bMarkModeOn &&
           AppState.btSetOfPathNumber == 3;
  }));
  FromCatcherThread({{"16", ""}, {"23", ""}, {"277", ""}});  // 277 = 256 + 21: set 3 again
  EXPECT_TRUE(WaitUntil([] {
    return AppState.btCopyMode == kCopyModeOff && !AppState.bMarkModeOn &&
           AppState.btSetOfPathNumber == 0;
  }));
}

TEST_F(CommandsTest, CommandDuringAnOpeningRunsAfterIt) {
  const std::string music = MakeMusic("music");
  // The re-opening below is asked for while the first mount may still be under way: it takes
  // its turn after that mount.
  TControlFunctions::OpenFolder(music, paNoChange, {}, false);
  bool ranInside = true;
  bool onMainThread = false;
  TControlFunctions::SetLeaveOnlyDuplicatesHook([&] {
    onMainThread = MainThread::IsMainThread();
    FromCatcherThread({{"23", ""}});
    MainThread::CheckSynchronize();  // an opening serves queued calls while it waits
    ranInside = AppState.bMarkModeOn;
  });

  FromCatcherThread({{"24", ""}});  // duplicate mode on: a re-opening
  ASSERT_TRUE(WaitUntil([] { return AppState.bDuplicateModeOn; }));

  EXPECT_TRUE(onMainThread);
  EXPECT_FALSE(ranInside);
  EXPECT_TRUE(WaitUntil([] { return AppState.bMarkModeOn; }));
}

TEST_F(CommandsTest, CommandsAfterTheShutdownBeganAreDropped) {
  StopCommands();
  FromCatcherThread({{"23", ""}, {"16", ""}});
  WaitUntil([] { return false; }, 200);
  EXPECT_FALSE(AppState.bMarkModeOn);
  EXPECT_EQ(AppState.btCopyMode, 0);
}

TEST_F(CommandsTest, HandOverCommandOpensTheFolderItNames) {
  const std::string music = MakeMusic("music");
  FromCatcherThread({{"11", music}});
  ASSERT_TRUE(WaitUntil([&] { return AppState.sMainPath == music; }));
  EXPECT_EQ(TPlayList::Items().size(), 2u);
  EXPECT_TRUE(WaitUntil([] {
    return Composition->FileName() == TPlayList::GetFirstComposition() &&
           Composition->PlayState() == psPlay;
  }));
}

TEST_F(CommandsTest, VolumeViewHoldRewindAndUninstallCommandsReachTheirProcedures) {
  Window().Show();
  CreateTimeLineTracker();
  std::vector<std::string> windowCalls;
  SetRollDownHooks({[] { return false; }, [&](ui::Form&) { windowCalls.push_back("minimize"); },
                    [&](ui::Form&) { windowCalls.push_back("restore"); }});
  // The program's entries in a folder of the test's own, removed by code 25.
  QTemporaryDir dataHome;
  qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
  AddContextMenuKeys();
  const std::string entries = ShellEntriesFolder();
  ASSERT_EQ(entries, dataHome.path().toStdString() + "/applications/");
  ASSERT_FALSE(fs::is_empty(entries));
  AppState.sComposition = "/music/a.wav";  // winding needs a current composition
  auto direction = [] { return MainTimeLineTracker.load()->RewindDirection(); };

  struct Step {
    const char* Code;
    std::function<bool()> Done;
  };
  const Step steps[] = {
      {"4", [] { return std::abs(AppState.sgVolume - 0.2f) < 1e-6f; }},
      {"4", [] { return std::abs(AppState.sgVolume - 0.3f) < 1e-6f; }},
      {"5", [] { return std::abs(AppState.sgVolume - 0.2f) < 1e-6f; }},
      // Mute saves the settings at once.
      {"6",
       [] {
         return AppState.sgVolume == 0.0f && AppState.sgLastVolume > 0.19f &&
                SettingsText().find("<Volume>0</Volume>") != std::string::npos;
       }},
      {"6", [] { return std::abs(AppState.sgVolume - 0.2f) < 1e-6f; }},
      {"10", [&] { return !AppState.bAppVisible && windowCalls.size() == 1; }},
      {"10", [&] { return AppState.bAppVisible && windowCalls.size() == 2; }},
      {"29", [] { return AppState.bHoldDetected; }},
      {"27", [&] { return direction() == TTimeLineTrackingThread::kRewindForward; }},
      {"28", [&] { return direction() == TTimeLineTrackingThread::kRewindBackward; }},
      {"30", [&] { return direction() == TTimeLineTrackingThread::kRewindNone; }},
      {"9", [] { return true; }},  // no play-list window: the main view stays
      {"25", [&] { return fs::is_empty(entries) && GetPlayState() == psStop; }},
  };
  AppState.SetPlayState(psPause);
  for (const Step& step : steps) {
    FromCatcherThread({{step.Code, ""}});
    EXPECT_TRUE(WaitUntil(step.Done)) << "code " << step.Code;
  }
  EXPECT_EQ(windowCalls, (std::vector<std::string>{"minimize", "restore"}));
  EXPECT_TRUE(Window().IsVisible());

  qunsetenv("XDG_DATA_HOME");
  SetRollDownHooks({});
  StopTimeLineTracker(MainTimeLineTracker.load());
}

}  // namespace
}  // namespace tunesorter::testing
