#pragma once
// Helpers of the whole-program tests that watch the player through its settings file: the
// settings a test starts with, reading one General setting back, and waiting for a change.

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "support/ProgramHarness.h"

namespace tunesorter::test {

// The text of a General setting, empty when the file or the element is missing.
inline std::string Setting(const ProgramHarness& AHarness, const std::string& AName) {
  const std::string text = AHarness.ReadSettings().value_or("");
  std::smatch match;
  const std::regex element("<" + AName + ">([^<]*)</" + AName + ">");
  return std::regex_search(text, match, element) ? match[1].str() : std::string();
}

// Polls ACondition every 50 ms until it holds or ATimeOutMs pass; returns whether it held.
inline bool WaitFor(const std::function<bool()>& ACondition, int ATimeOutMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMs);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The setting changes from AOld (the mounted composition changed), and its new value. The
// setting is written in the middle of a mount; a command sent at once starts its own mount,
// which takes its turn after this one.
inline std::string WaitForNewComposition(const ProgramHarness& AHarness, const std::string& AOld) {
  std::string now;
  WaitFor([&] {
    now = Setting(AHarness, "Composition");
    return !now.empty() && now != AOld;
  });
  return now;
}

struct PlayerSettings {
  std::string MainPath;
  int CopyMode = 0;
  std::string TopLeft;
  std::string Volume = "0.5";
  std::string LastVolume = "0";
  bool RolldownOnStart = false;
};

// A whole settings file with the values of ASettings and defaults for the rest.
inline std::string SettingsXml(const PlayerSettings& ASettings) {
  return "<Settings><General><MainPath>" + ASettings.MainPath + "</MainPath><LastMainPath/>" +
         "<CurrentTime>200000</CurrentTime><Volume>" + ASettings.Volume + "</Volume>" +
         "<LastVolume>" + ASettings.LastVolume + "</LastVolume><Composition/><CopyMode>" +
         std::to_string(ASettings.CopyMode) + "</CopyMode>" +
         "<SetOfPathNumber>0</SetOfPathNumber><MarkModeOn>0</MarkModeOn>" +
         "<ColorScheme>Steampunk</ColorScheme><EnableRolldownOnStart>" +
         (ASettings.RolldownOnStart ? "-1" : "0") +
         "</EnableRolldownOnStart></General><SetOfPaths><SetNumber0><TopLeft>" + ASettings.TopLeft +
         "</TopLeft></SetNumber0><SetNumber1/><SetNumber2/><SetNumber3/>" +
         "<SetNumber4/></SetOfPaths></Settings>";
}

}  // namespace tunesorter::test
