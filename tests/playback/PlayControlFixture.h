#pragma once
// A player with a play list of copies of the tone fixture, for the tests of play control and
// of sorting: the folder "music" holds the files, AppState.sMainPath names it, the settings
// file exists (so the single-value saves have something to write into), and one entry can be
// made the playing or paused current composition.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "collection/MP3Tag.h"
#include "collection/PlayList.h"
#include "platform/MainThread.h"
#include "playback/Composition.h"
#include "playback/MediaController.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "support/PlayerWindow.h"

namespace tunesorter::testing {

class PlayControlFixture : public PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    AppState.sMainPath = Music().string();
    ASSERT_TRUE(SaveConfig());
  }

  std::filesystem::path Music() { return Folder("music"); }

  // Copies the fixture into "music" under each name and makes them the play list, in order.
  std::vector<std::string> MakePlayList(const std::vector<std::string>& ANames,
                                        const std::string& AFixture = "tone.mp3") {
    std::vector<std::string> paths;
    for (const std::string& name : ANames) {
      paths.push_back(CopyFixture(AFixture, Music(), name));
      TPlayList::Items().push_back(NewMP3Tag(paths.back()));
    }
    return paths;
  }

  std::vector<std::string> PlayListNames() {
    std::vector<std::string> names;
    for (const TMP3Tag& entry : TPlayList::Items())
      names.push_back(std::filesystem::path(entry.FileName).filename().string());
    return names;
  }

  // Loads AFile as the current composition at ATime and sets AState (rendered).
  void Start(const std::string& AFile, TPlayState AState, int64_t ATime = kStartPosition) {
    AppState.sComposition = AFile;
    ASSERT_TRUE(TMediaController::MountComposition(Composition, AFile, ATime, AppState.sgVolume));
    TSetStateThread::SetState(AState, true);
  }

  // Serves the main thread until every mount pipeline has ended.
  void WaitForPipelines() {
    EXPECT_TRUE(WaitUntil([] { return TFunctions::MountPipelinesRunning() == 0; }, 30000))
        << "a mount pipeline did not end";
  }

  // The text of the settings file.
  static std::string SettingsText() {
    std::ifstream in(SettingsFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Replaces the settings file's text.
  static void WriteSettingsText(const std::string& AText) {
    std::ofstream(SettingsFilePath(), std::ios::binary | std::ios::trunc) << AText;
  }

  static std::string ReadFile(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace tunesorter::testing
