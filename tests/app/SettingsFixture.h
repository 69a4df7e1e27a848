/*
 * Gives each settings test its own temporary folder and settings file path, collects the texts
 * passed to the message hook, and zeroes the shared application state on both sides of the test.
 * SetUp points the settings code at the new file before the test body runs. TearDown drops the
 * hook and the path before the folder is removed, along with whatever the test left in it.
 */
#pragma once
// A settings file in a temporary folder, message boxes captured, the state reset around
// each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/Settings.h"
#include "platform/MessageBox.h"

namespace tunesorter::test {

// Sets zeros and empties rather than the load's defaults (0.1 volume, time 200000), so a test can
// see which fields a load really sets.
inline void ResetState() {
  AppState.sMainPath.clear();
  AppState.sLastMainPath.clear();
  AppState.sComposition.clear();
  AppState.iCurrentTime = 0;
  AppState.sgVolume = 0.0f;
  AppState.sgLastVolume = 0.0f;
  AppState.btCopyMode = 0;
  AppState.bMarkModeOn = false;
  AppState.bDuplicateModeOn = false;
  AppState.btSetOfPathNumber = 0;
  AppState.sColorScheme.clear();
  AppState.bEnableRolldownOnStart = false;
  AppState.bRolldownOnFirstPaint = false;
  AppState.bEnableRCOnStart = false;
  SetsOfPaths = {};
  VolumeDrag = {};
}

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ts-settings-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern's own buffer, so pattern then names the new folder;
    // a null result stops SetUp.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fFolder = pattern + "/";
    SetSettingsFilePath(FilePath());
    SetMessageHook([this](const std::string& AText) {
      std::lock_guard<std::mutex> guard(fLock);
      fMessages.push_back(AText);
    });
    ResetState();
  }

  void TearDown() override {
    SetMessageHook({});
    SetSettingsFilePath({});
    ResetState();
    std::filesystem::remove_all(fFolder);
  }

  std::string FilePath() const { return fFolder + "Tunesorter.conf"; }

  void WriteFile(const std::string& AText) const {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out << AText;
  }

  std::string ReadFile() const {
    std::ifstream in(FilePath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> guard(fLock);
    return fMessages;
  }

  std::string fFolder;
  std::mutex fLock;
  std::vector<std::string> fMessages;
};

}  // namespace tunesorter::test
