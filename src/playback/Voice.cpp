/*
 * Sounds the program's feedback: Say plays a tone kind's sequence through the tone sink or Beep,
 * and a file kind's prompt through VoicePlayer from the prompt folder. The tone sink and the
 * prompt folder are settings shared across threads under gVoiceLock. gOwnedVoicePlayer owns the
 * player, and the exported VoicePlayer only points at it.
 */
#include "playback/Voice.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "app/AppState.h"
#include "framework/Logger.h"
#include "platform/ProgramFolder.h"
#include "platform/media/Beep.h"

namespace tunesorter {

MediaPlayer* VoicePlayer = nullptr;

namespace {

std::unique_ptr<MediaPlayer> gOwnedVoicePlayer;
std::mutex gVoiceLock;  // guards the two settings below

// Function-local statics exist before any caller first reaches them; they are read and written
// only under gVoiceLock.
TToneSink& ToneSink() {
  static TToneSink sink;
  return sink;
}

std::string& PromptFolder() {
  static std::string folder;
  return folder;
}

const char* const kPromptFiles[] = {
    "MovingOff.mp3",   "CopyModeOn.mp3",  "MoveModeOn.mp3",       "SetOfPaths0.mp3",
    "SetOfPaths1.mp3", "SetOfPaths2.mp3", "SetOfPaths3.mp3",      "SetOfPaths4.mp3",
    "MarkModeOn.mp3",  "MarkModeOff.mp3", "DuplicatesModeOn.mp3", "DuplicatesModeOff.mp3",
};

void PlayTone(const TTone& ATone) {
  // The sink is copied under the lock and called outside it, so a long tone does not hold the lock
  // and a SetToneSink meanwhile leaves the call in progress alone.
  TToneSink sink;
  {
    std::lock_guard lock(gVoiceLock);
    sink = ToneSink();
  }
  if (sink)
    sink(ATone.Frequency, ATone.DurationMs);
  else
    Beep(ATone.Frequency, ATone.DurationMs);
}
}  // namespace

std::vector<TTone> ToneSequence(uint8_t AKind) {
  switch (AKind) {
    case SAY_MARKED:
      return {{600, 200}, {800, 200}, {1000, 200}};
    case SAY_UNMARKED:
      return {{1000, 200}, {800, 200}, {600, 200}};
    case SAY_CANT_EXECUTE:
      return {{300, 100}, {300, 100}, {300, 100}};
    case SAY_MOVED:
      return {{500, 200}, {500, 200}};
    case SAY_REFUSED:
      return {{1000, 50}, {800, 50}, {600, 50}, {400, 50}, {200, 50}};
    default:
      return {};
  }
}

std::string PromptFileName(uint8_t AKind) {
  const std::string folder = "Accessories/VoiceSupport/";
  // Kinds 0 to 11 index kPromptFiles in order: SAY_MARK_MODE_OFF (9) gives
  // "Accessories/VoiceSupport/MarkModeOff.mp3".
  if (AKind <= SAY_DUPLICATES_MODE_OFF) return folder + kPromptFiles[AKind];
  if (AKind == SAY_UNSUPPORTED_MEDIA) return folder + "UnsupportedMediaFile.mp3";
  if (AKind == SAY_UNDONE) return folder + "Undone.mp3";
  return {};
}

void SetToneSink(TToneSink ASink) {
  std::lock_guard lock(gVoiceLock);
  ToneSink() = std::move(ASink);
}

void SetVoicePromptFolder(std::string AFolder) {
  std::lock_guard lock(gVoiceLock);
  PromptFolder() = std::move(AFolder);
}

std::string VoicePromptFolder() {
  std::lock_guard lock(gVoiceLock);
  return PromptFolder().empty() ? ProgramFolder() : PromptFolder();
}

void CreateVoicePlayer(const MediaPlayerOptions& AOptions) {
  if (gOwnedVoicePlayer) return;
  try {
    gOwnedVoicePlayer = MediaPlayer::Create(AOptions);
    // A failed Create leaves VoicePlayer null, which Say treats as no file prompts.
    VoicePlayer = gOwnedVoicePlayer.get();
  } catch (const MediaError& error) {
    // The player goes on without prompts.
    TLogger::AddLog(std::string("VoicePlayer: ") + error.what(), 1);
  }
}

void FreeVoicePlayer() {
  if (!gOwnedVoicePlayer) return;
  // StopVoicePrompt runs first because it goes through VoicePlayer; the pointer is then cleared
  // before the player is destroyed.
  StopVoicePrompt();
  VoicePlayer = nullptr;
  gOwnedVoicePlayer.reset();
}

void StopVoicePrompt() {
  if (!VoicePlayer) return;
  VoicePlayer->Stop();
  VoicePlayer->Clear();
}

void Say(uint8_t AKind, bool AForce) {
  if (!AForce && AppState.bAppVisible) return;
  StopVoicePrompt();
  // Tone kinds are tried first and return after their tones, so no kind plays both tones and a
  // file.
  const std::vector<TTone> tones = ToneSequence(AKind);
  if (!tones.empty()) {
    for (const TTone& tone : tones) PlayTone(tone);
    return;
  }
  const std::string name = PromptFileName(AKind);
  if (name.empty() || !VoicePlayer) return;
  const std::string path = VoicePromptFolder() + name;
  // This error_code form returns false instead of throwing for a path that cannot be checked.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return;
  try {
    VoicePlayer->SetVolume(AppState.sgVolume);
    VoicePlayer->SetFileName(path);
    VoicePlayer->Play();
  } catch (const MediaError& error) {
    TLogger::AddLog(std::string("Say: ") + error.what(), 1);
  }
}

}  // namespace tunesorter
