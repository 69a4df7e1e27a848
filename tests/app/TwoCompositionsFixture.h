#pragma once
// A whole-program test fixture: the player's main path holds two 300 s compositions, a.wav and
// b.wav, the volume is 0.5, and the player is started playing the first.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "app/PlayerSettings.h"
#include "support/ProgramHarness.h"
#include "support/SineWave.h"

namespace tunesorter::test {

class TwoCompositionsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fMusic = std::filesystem::weakly_canonical(fHarness.Folder() + "../music").string();
    for (const char* name : {"a.wav", "b.wav"})
      tunesorter::testing::WriteSineWav(fMusic + "/" + name, 300);
    PlayerSettings settings;
    settings.MainPath = fMusic;
    settings.Volume = "0.5";
    fHarness.WriteSettings(SettingsXml(settings));
  }

  // Starts the player with AOptions (a silent audio sink added) and waits until it plays a.wav.
  ProgramProcess& StartPlaying(StartOptions AOptions = {}) {
    AOptions.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
    ProgramProcess& player = fHarness.Start(AOptions);
    EXPECT_TRUE(fHarness.WaitUntilRunning()) << player.Output();
    EXPECT_EQ(WaitForNewComposition(fHarness, ""), fMusic + "/a.wav") << player.Output();
    return player;
  }

  // Ends the player the ordinary way; it shows no message.
  void Stop(ProgramProcess& APlayer) {
    APlayer.Terminate();
    EXPECT_EQ(APlayer.WaitForExit(), 0) << APlayer.Output();
    EXPECT_THAT(fHarness.Messages(), ::testing::IsEmpty());
  }

  ProgramHarness fHarness;
  std::string fMusic;
};

}  // namespace tunesorter::test
