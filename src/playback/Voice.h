#pragma once
// The spoken and beeped feedback: Say with its prompt kinds, StopVoicePrompt and the
// VoicePlayer that plays the prompt files.
//
// Prompt files lie in "Accessories/VoiceSupport/" of the program folder. Tone kinds play their
// sequence of sine tones one after another, blocking the calling thread for their total
// length (at most 600 ms). Say runs on its caller's thread (main thread, button-click worker,
// parameter catcher, remote-control connection) and takes no lock of its own; the player is
// thread-safe.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"

namespace tunesorter {

// Prompt kinds: the first argument of Say.
constexpr uint8_t SAY_MOVING_OFF = 0;
constexpr uint8_t SAY_COPY_MODE_ON = 1;
constexpr uint8_t SAY_MOVE_MODE_ON = 2;
constexpr uint8_t SAY_SET_OF_PATHS_0 = 3;
constexpr uint8_t SAY_SET_OF_PATHS_1 = 4;
constexpr uint8_t SAY_SET_OF_PATHS_2 = 5;
constexpr uint8_t SAY_SET_OF_PATHS_3 = 6;
constexpr uint8_t SAY_SET_OF_PATHS_4 = 7;
constexpr uint8_t SAY_MARK_MODE_ON = 8;
constexpr uint8_t SAY_MARK_MODE_OFF = 9;
constexpr uint8_t SAY_DUPLICATES_MODE_ON = 10;
constexpr uint8_t SAY_DUPLICATES_MODE_OFF = 11;
constexpr uint8_t SAY_MARKED = 12;
constexpr uint8_t SAY_UNMARKED = 13;
constexpr uint8_t SAY_CANT_EXECUTE = 14;
constexpr uint8_t SAY_MOVED = 15;
constexpr uint8_t SAY_REFUSED = 16;
constexpr uint8_t SAY_UNSUPPORTED_MEDIA = 17;
constexpr uint8_t SAY_UNDONE = 18;  // a sort was undone

struct TTone {
  uint32_t Frequency;  // Hz
  uint32_t DurationMs;
  bool operator==(const TTone&) const = default;
};

// The tones of a tone kind (12 to 16) in playing order; empty for every other kind.
std::vector<TTone> ToneSequence(uint8_t AKind);
// The prompt file of a file kind (0 to 11, 17, 18) relative to the program folder
// ("Accessories/VoiceSupport/MovingOff.mp3"); empty for every other kind.
std::string PromptFileName(uint8_t AKind);

// Where the tones go: Beep by default; tests take them here instead. Thread-safe.
using TToneSink = std::function<void(uint32_t AFrequency, uint32_t ADurationMs)>;
void SetToneSink(TToneSink ASink);
// The folder that prompt file names are relative to (with a trailing "/"): the program folder
// by default. Thread-safe.
void SetVoicePromptFolder(std::string AFolder);
std::string VoicePromptFolder();

// The second media player of the process, for the prompts. Created by the start-up sequence
// (CreateVoicePlayer, on the main thread), stopped, cleared and freed by the shutdown
// (FreeVoicePlayer); owned by this file. Null before and after.
extern MediaPlayer* VoicePlayer;
void CreateVoicePlayer(const MediaPlayerOptions& AOptions = {});
void FreeVoicePlayer();

// Plays the prompt of AKind. Without AForce it sounds only while the application is rolled
// down (AppState.bAppVisible false). Stops a prompt still playing first. File prompts start at
// AppState.sgVolume and return at once; a missing file is skipped silently.
void Say(uint8_t AKind, bool AForce);
// Stops VoicePlayer and clears its media.
void StopVoicePrompt();

}  // namespace tunesorter
