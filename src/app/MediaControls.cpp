/*
 * Connects the player to an MPRIS service. Desktop requests come in through the callbacks that
 * Actions builds. Play, pause, next and previous become command codes passed to DispatchCommand.
 * Every other request is queued with RunAfterOpening. The service polls ReadMediaControlsState
 * every kPollMs, and that function reports the player's status, times and tags. The service is a
 * function-local static, so it is created on first use. The tag cache gTags lives until
 * StopMediaControls clears it.
 */
#include "app/MediaControls.h"

#include <algorithm>
#include <string>

#include "app/AppState.h"
#include "app/CommandTable.h"
#include "app/MainForm.h"
#include "collection/OpenFolder.h"
#include "collection/PlayList.h"
#include "collection/Text.h"
#include "interaction/EventProcedures.h"
#include "playback/Composition.h"
#include "playback/SetStateThread.h"
#include "playback/Volume.h"
#include "views/WaitWindow.h"

namespace tunesorter {

namespace {

constexpr const char* kBusName = "tunesorter";
constexpr int kPollMs = 250;
// Composition times count 10 units per microsecond, so a duration of 50000000 units is reported as
// 5000000 µs, which is 5 s.
constexpr int64_t kTimeUnitsPerUs = 10;

MprisService& Service() {
  static MprisService service;
  return service;
}

// The tags of the last composition looked up: the play list is searched once per composition.
struct TagCache {
  std::string FileName;
  std::string Title, Artist, Album;
};
TagCache gTags;

// The code is sent as its decimal text with an empty argument.
void Command(TCommandCode ACode) {
  DispatchCommand(std::to_string(ACode), {});
}

// An open wait window is cancelled before the close is queued. frmMain is checked when the queued
// call runs, not when it is queued.
void Close() {
  if (TfrmWait* wait = ActiveWaitWindow()) wait->Cancel();
  TControlFunctions::RunAfterOpening([] {
    if (frmMain) frmMain->Close();
  });
}

void Raise() {
  TControlFunctions::RunAfterOpening([] {
    if (!AppState.bAppVisible) TControlFunctions::ApplicationVisible(true);
    if (frmMain) frmMain->BringWindowToFront();
  });
}

TMprisActions Actions() {
  TMprisActions actions;
  actions.PlayPause = [] { Command(cmPlayClick); };
  // Play and Pause both send the toggle code, and only when the state differs, so Play while
  // already playing does nothing.
  actions.Play = [] {
    if (GetPlayState() != psPlay) Command(cmPlayClick);
  };
  actions.Pause = [] {
    if (GetPlayState() == psPlay) Command(cmPlayClick);
  };
  actions.Next = [] { Command(cmNextTrack); };
  actions.Previous = [] { Command(cmPrevTrack); };
  actions.Stop = [] {
    TControlFunctions::RunAfterOpening([] { TSetStateThread::SetState(psStop, true); });
  };
  actions.Raise = Raise;
  actions.Quit = Close;
  // The requested volume is clamped before it is queued: 1.5 with an sgMaxVolume of 1.0 becomes
  // 1.0, and -0.2 becomes 0.
  actions.SetVolume = [](double AVolume) {
    const float volume = std::clamp(static_cast<float>(AVolume), 0.0f, VolumeDrag.sgMaxVolume);
    TControlFunctions::RunAfterOpening([volume] { SetVolumeValue(volume); });
  };
  // The position is multiplied by 10 into composition units. It is dropped if no file is loaded
  // when the queued call runs.
  actions.SetPosition = [](int64_t APositionUs) {
    TControlFunctions::RunAfterOpening([APositionUs] {
      if (Composition && !Composition->FileName().empty())
        SetCurrentTimeValue(APositionUs * kTimeUnitsPerUs);
    });
  };
  return actions;
}

}  // namespace

// Without a composition, or with an empty file name, only the status, the volume and CanGoNext are
// filled in, and the remaining fields keep their defaults.
TMprisState ReadMediaControlsState() {
  TMprisState state;
  switch (GetPlayState()) {
    case psPlay:
      state.Status = TMprisStatus::Playing;
      break;
    case psPause:
      state.Status = TMprisStatus::Paused;
      break;
    case psStop:
      state.Status = TMprisStatus::Stopped;
      break;
  }
  state.Volume = AppState.sgVolume;
  state.CanGoNext = TPlayList::Exists() && !TPlayList::Items().empty();
  if (!Composition) return state;
  state.FileName = Composition->FileName();
  if (state.FileName.empty()) return state;
  state.CanPlay = true;
  // Negative times are reported as 0 before the division.
  state.LengthUs = std::max<int64_t>(Composition->Duration(), 0) / kTimeUnitsPerUs;
  state.PositionUs = std::max<int64_t>(Composition->CurrentTime(), 0) / kTimeUnitsPerUs;
  // The play list is searched and the tags converted to UTF-8 only when the file name differs from
  // the cached one.
  if (gTags.FileName != state.FileName) {
    const TMP3Tag tag = TPlayList::GetCurrentCompositionRecord(state.FileName);
    gTags = {state.FileName, AnsiToUtf8(tag.Title), AnsiToUtf8(tag.Artist), AnsiToUtf8(tag.Album)};
  }
  state.Title = gTags.Title;
  state.Artist = gTags.Artist;
  state.Album = gTags.Album;
  return state;
}

bool StartMediaControls() {
  return Service().Start(kBusName, Actions(), ReadMediaControlsState, kPollMs);
}

void StopMediaControls() {
  Service().Stop();
  // Clearing the cache makes the next start look the tags up again.
  gTags = {};
}

}  // namespace tunesorter
