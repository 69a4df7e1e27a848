#pragma once
// Carrying out one remote-control request: the command table and its replies.
//
// Item 0 of the request is read as a 32-bit integer; its low 8 bits select the command.
//   0  status          reply: integer 1, string F, byte S, single V, int64 D, int64 P
//   2  play / pause    reply: integer 3, string F, byte S
//   4  next            reply: integer 5, string F, byte S
//   6  previous        reply: integer 7, string F, byte S
//   8  volume up       reply: integer 9, single V
//   10 volume down     reply: integer 11, single V
// Any other code gets no reply. F is the current file's name without its folder, S the play
// state (0 stop, 1 play, 2 pause), V the volume (0 to 1), D and P the duration and position
// in 100-ns units. The reply is built after the action has been started; an action that
// completes on other threads may not show in it yet.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/AppState.h"
#include "remote/TransportContainer.h"

namespace tunesorter {

// The player's state as a reply reports it.
struct TRemoteState {
  std::string sFileName;  // without its folder
  TPlayState PlayState = psStop;
  float sgVolume = 0.0f;
  int64_t iDuration = 0;
  int64_t iPosition = 0;
};

// What the commands do; each member may be called from a connection thread.
struct TRemoteActions {
  std::function<void()> PlayPause;
  std::function<void()> Next;
  std::function<void()> Prev;
  std::function<void(TVolumeStepDirection ADirection)> VolumeStep;
  std::function<TRemoteState()> State;
};

// The player's event procedures and state. Play and pause, next and previous are started on
// the connection thread (they hand their work to play control); the volume step runs on the
// main thread, which owns the volume (the connection thread waits for it). The file name and
// the volume are read from the copy the playback logic publishes (PublishedState.h), the play
// state under its lock, the duration and the position from the composition, which guards
// them itself: a status request never waits for the main thread.
TRemoteActions PlayerRemoteActions();

// Carries out ARequest with AActions and returns the reply, or none for a code without a
// row. Errors of reading the request pass to the caller.
std::optional<TTransportContainer> CarryOutRequest(const TTransportContainer& ARequest,
                                                   const TRemoteActions& AActions);

}  // namespace tunesorter
