#pragma once
// A player without the program around it, for tests of the player's logic: the main window's
// real layout (a TBaseForm, so it has its thread factory) bound to the controls collection with
// its effects, the composition and the voice player on "fakesink sync=true", the settings file
// in a temporary folder, tones captured instead of played, and AppState back to its defaults.
//
// Header only: the support folder is linked into the platform tests too, which do not have the
// player's libraries. Use from tests of the core folders (app, collection, playback, ...).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/Settings.h"
#include "collection/PlayList.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/media/AudioOutput.h"
#include "playback/Composition.h"
#include "playback/Voice.h"
#include "support/PlayerParts.h"
#include "views/BaseForm.h"
#include "views/MainFormLayout.h"

namespace tunesorter::testing {

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    fRoot = std::filesystem::temp_directory_path() /
            ("tunesorter-player-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(fRoot);
    SetSettingsFilePath((fRoot / "Tunesorter.conf").string());
    ResetAppState();
    SetDefaultAudioSink("fakesink sync=true");
    SetToneSink([this](uint32_t AFrequency, uint32_t ADurationMs) {
      std::lock_guard<std::mutex> lock(fTonesLock);
      fTones.push_back({AFrequency, ADurationMs});
    });
    SetVoicePromptFolder(SourceDir() + "/");
    fPlayer = std::make_unique<PlayerParts>();
    TPlayList::Clear();
  }

  void TearDown() override {
    FinishWorkers();
    fPlayer.reset();
    SetToneSink(nullptr);
    SetSettingsFilePath("");
    ResetAppState();
    std::error_code error;
    std::filesystem::remove_all(fRoot, error);
  }

  // Waits (serving the main thread) until every worker of the window's factory has ended.
  void FinishWorkers(int ATimeoutMs = 20000) {
    EXPECT_TRUE(fPlayer->FinishWorkers(ATimeoutMs)) << "the window's workers did not end";
  }

  // Serves the main thread until ACondition holds or ATimeoutMs pass; returns ACondition().
  template <class Condition>
  bool WaitUntil(Condition ACondition, int ATimeoutMs = 10000) {
    MainThread::ServeUntil([&] { return ACondition(); }, ATimeoutMs, 5);
    return ACondition();
  }

  std::vector<TTone> Tones() {
    std::lock_guard<std::mutex> lock(fTonesLock);
    return fTones;
  }
  void ClearTones() {
    std::lock_guard<std::mutex> lock(fTonesLock);
    fTones.clear();
  }

  static std::string SourceDir() { return std::getenv("TS_SOURCE_DIR"); }
  // A fixture file of tests/fixtures ("tone.mp3", "tone.flac", ...).
  static std::string Fixture(const std::string& AName) {
    return SourceDir() + "/tests/fixtures/" + AName;
  }
  // A folder of this test (created), or the test's root folder for an empty name.
  std::filesystem::path Folder(const std::string& AName = {}) {
    const std::filesystem::path folder = AName.empty() ? fRoot : fRoot / AName;
    std::filesystem::create_directories(folder);
    return folder;
  }
  // Copies a fixture into AFolder under AName; returns the full path.
  std::string CopyFixture(const std::string& AFixture, const std::filesystem::path& AFolder,
                          const std::string& AName) {
    std::filesystem::create_directories(AFolder);
    const std::filesystem::path target = AFolder / AName;
    std::filesystem::copy_file(Fixture(AFixture), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target.string();
  }

  TBaseForm& Window() { return fPlayer->Window(); }

  static void ResetAppState() {
    AppState.bAppVisible = true;
    AppState.sMainPath.clear();
    AppState.sLastMainPath.clear();
    AppState.bHoldDetected = false;
    AppState.sComposition.clear();
    AppState.iCurrentTime = 0;
    AppState.sgVolume = 0.1f;
    AppState.sgLastVolume = 0.0f;
    AppState.btCopyMode = 0;
    AppState.bMarkModeOn = false;
    AppState.bDuplicateModeOn = false;
    AppState.btSetOfPathNumber = 0;
    AppState.bRolldownOnFirstPaint = false;
    AppState.SetPlayState(psStop);
    SetsOfPaths = {};
    VolumeDrag.sgMaxVolume = 1.0f;
  }

 private:
  std::filesystem::path fRoot;
  std::unique_ptr<PlayerParts> fPlayer;
  std::mutex fTonesLock;
  std::vector<TTone> fTones;
};

}  // namespace tunesorter::testing
