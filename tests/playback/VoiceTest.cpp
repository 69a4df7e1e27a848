// Say: the tone sequences (through an injected tone sink), the prompt files (played on
// "fakesink sync=true"), and when an unforced prompt stays silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "platform/media/AudioOutput.h"
#include "playback/Voice.h"

namespace tunesorter {
namespace {

using Tones = std::vector<std::pair<uint32_t, uint32_t>>;

class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultAudioSink("fakesink sync=true");
    SetToneSink([this](uint32_t AFrequency, uint32_t ADurationMs) {
      fTones.emplace_back(AFrequency, ADurationMs);
    });
    // The prompt folder is the source tree followed by a slash; the file kinds look for their
    // prompts under "Accessories/VoiceSupport/" inside it.
    SetVoicePromptFolder(std::string(std::getenv("TS_SOURCE_DIR")) + "/");
    CreateVoicePlayer();
    ASSERT_NE(VoicePlayer, nullptr);
    // Rolled down, so unforced calls sound too; the test at the end shows that a visible
    // application silences them.
    AppState.bAppVisible = false;
    AppState.sgVolume = 0.5f;
  }
  // The player is freed before the sink and folder are reset, so no test sees tones or a prompt
  // folder left from the one before.
  void TearDown() override {
    FreeVoicePlayer();
    SetToneSink(nullptr);
    SetVoicePromptFolder("");
    AppState.bAppVisible = false;
  }
  Tones fTones;
};

// Each pair is a frequency and a duration in milliseconds, recorded by the injected sink in the
// order Say sends them.
TEST_F(VoiceTest, ToneKindsPlayTheirSequencesInOrder) {
  const std::vector<std::pair<uint8_t, Tones>> cases = {
      {SAY_MARKED, {{600, 200}, {800, 200}, {1000, 200}}},
      {SAY_UNMARKED, {{1000, 200}, {800, 200}, {600, 200}}},
      {SAY_CANT_EXECUTE, {{300, 100}, {300, 100}, {300, 100}}},
      {SAY_MOVED, {{500, 200}, {500, 200}}},
      {SAY_REFUSED, {{1000, 50}, {800, 50}, {600, 50}, {400, 50}, {200, 50}}},
  };
  for (const auto& [kind, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    fTones.clear();
    Say(kind, true);
    EXPECT_EQ(fTones, expected);
    // A tone kind never loads a file into the voice player.
    EXPECT_EQ(VoicePlayer->FileName(), "");
  }
}

// The kinds are said unforced and still sound because the fixture leaves the application rolled
// down.
TEST_F(VoiceTest, FileKindsPlayTheirPromptAtTheStateVolumeAndReturnAtOnce) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {SAY_MOVING_OFF, "MovingOff.mp3"},
      {SAY_COPY_MODE_ON, "CopyModeOn.mp3"},
      {SAY_MOVE_MODE_ON, "MoveModeOn.mp3"},
      {SAY_SET_OF_PATHS_0, "SetOfPaths0.mp3"},
      {SAY_SET_OF_PATHS_1, "SetOfPaths1.mp3"},
      {SAY_SET_OF_PATHS_2, "SetOfPaths2.mp3"},
      {SAY_SET_OF_PATHS_3, "SetOfPaths3.mp3"},
      {SAY_SET_OF_PATHS_4, "SetOfPaths4.mp3"},
      {SAY_MARK_MODE_ON, "MarkModeOn.mp3"},
      {SAY_MARK_MODE_OFF, "MarkModeOff.mp3"},
      {SAY_DUPLICATES_MODE_ON, "DuplicatesModeOn.mp3"},
      {SAY_DUPLICATES_MODE_OFF, "DuplicatesModeOff.mp3"},
      {SAY_UNSUPPORTED_MEDIA, "UnsupportedMediaFile.mp3"},
      {SAY_UNDONE, "Undone.mp3"},
  };
  const std::string folder = VoicePromptFolder() + "Accessories/VoiceSupport/";
  for (const auto& [kind, file] : cases) {
    SCOPED_TRACE(file);
    // kind % 10 gives 0 to 9, so the volume goes from 0.0 to 0.9 and differs from kind to kind,
    // which lets the check below tell the volumes apart.
    AppState.sgVolume = 0.1f * (kind % 10);
    Say(kind, false);
    EXPECT_EQ(VoicePlayer->FileName(), folder + file);
    // Still playing when Say has returned: the prompt is longer than a second.
    EXPECT_EQ(VoicePlayer->State(), MediaState::Playing);
    // 10'000'000 ticks is the second the comment above speaks of.
    EXPECT_GT(VoicePlayer->Duration(), 10'000'000);
    EXPECT_FLOAT_EQ(VoicePlayer->Volume(), AppState.sgVolume);
  }
  EXPECT_TRUE(fTones.empty());
}

// With the application visible, an unforced call stays silent for a tone kind and for a file kind
// alike, while a forced call sounds both.
TEST_F(VoiceTest, UnforcedPromptsSoundOnlyWhileRolledDown) {
  AppState.bAppVisible = true;
  Say(SAY_MARKED, false);
  Say(SAY_MARK_MODE_ON, false);
  EXPECT_TRUE(fTones.empty());
  EXPECT_EQ(VoicePlayer->FileName(), "");

  Say(SAY_MOVED, true);
  EXPECT_EQ(fTones.size(), 2u);
  Say(SAY_UNSUPPORTED_MEDIA, true);
  EXPECT_NE(VoicePlayer->FileName(), "");
}

// A tone kind, an unknown kind and StopVoicePrompt each leave the player Unavailable or without a
// file.
TEST_F(VoiceTest, EachSayStopsThePromptStillPlaying) {
  Say(SAY_COPY_MODE_ON, true);
  ASSERT_EQ(VoicePlayer->State(), MediaState::Playing);
  Say(SAY_CANT_EXECUTE, true);
  EXPECT_EQ(VoicePlayer->State(), MediaState::Unavailable);

  Say(SAY_COPY_MODE_ON, true);
  Say(19, true);  // no such kind: silent, but the prompt before it is stopped
  EXPECT_EQ(VoicePlayer->FileName(), "");
  // All three tones come from SAY_CANT_EXECUTE above; the prompt and the unknown kind add none.
  EXPECT_EQ(fTones.size(), 3u);

  Say(SAY_MOVE_MODE_ON, true);
  StopVoicePrompt();
  EXPECT_EQ(VoicePlayer->State(), MediaState::Unavailable);
}

// An empty folder holds no prompt file, so Say returns without an error and loads nothing.
TEST_F(VoiceTest, MissingPromptFileIsSkippedSilently) {
  const auto empty = std::filesystem::temp_directory_path() / "ts-voice-empty";
  std::filesystem::create_directories(empty);
  SetVoicePromptFolder(empty.string() + "/");
  EXPECT_NO_THROW(Say(SAY_MARK_MODE_OFF, true));
  EXPECT_EQ(VoicePlayer->FileName(), "");
  std::filesystem::remove_all(empty);
}

// With the player freed, a file kind does nothing while SAY_MOVED still sends its two tones.
TEST_F(VoiceTest, WithoutAVoicePlayerFilePromptsAreSilentAndTonesStillSound) {
  FreeVoicePlayer();
  EXPECT_NO_THROW(Say(SAY_MARK_MODE_ON, true));
  Say(SAY_MOVED, true);
  EXPECT_EQ(fTones.size(), 2u);
}

}  // namespace
}  // namespace tunesorter
