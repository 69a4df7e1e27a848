/*
 * Carries out one remote request. The low byte of item 0 selects the command, the matching action
 * runs, and a reply container is built with the command code plus one followed by fields from
 * State. Unknown codes yield no reply.
 */
#include "remote/RemoteCommands.h"

namespace tunesorter {

namespace {

// Request codes are even; each reply starts with its code plus one.
enum TRemoteCommand : uint8_t {
  rcStatus = 0,
  rcPlayPause = 2,
  rcNext = 4,
  rcPrev = 6,
  rcVolumeUp = 8,
  rcVolumeDown = 10,
};

void WriteFileAndState(TTransportContainer& AReply, const TRemoteState& AState) {
  AReply.WriteAsString(AState.sFileName);
  AReply.WriteAsByte(AState.PlayState);
}

}  // namespace

std::optional<TTransportContainer> CarryOutRequest(const TTransportContainer& ARequest,
                                                   const TRemoteActions& AActions) {
  // Only the low byte counts: 0x102 selects 2, play/pause.
  const auto command = static_cast<uint8_t>(ARequest.ReadAsInteger(0) & 0xFF);
  TTransportContainer reply;
  switch (command) {
    case rcStatus: {
      const TRemoteState state = AActions.State();
      reply.WriteAsInteger(1);
      WriteFileAndState(reply, state);
      reply.WriteAsSingle(state.sgVolume);
      reply.WriteAsInt64(state.iDuration);
      reply.WriteAsInt64(state.iPosition);
      return reply;
    }
    case rcPlayPause:
    case rcNext:
    case rcPrev: {
      (command == rcPlayPause ? AActions.PlayPause : command == rcNext ? AActions.Next
                                                                       : AActions.Prev)();
      // rcNext, 4, replies 5.
      reply.WriteAsInteger(command + 1);
      WriteFileAndState(reply, AActions.State());
      return reply;
    }
    case rcVolumeUp:
    case rcVolumeDown:
      AActions.VolumeStep(command == rcVolumeUp ? sdUp : sdDown);
      reply.WriteAsInteger(command + 1);
      // State is read after the step, so the reply carries the volume the step produced.
      reply.WriteAsSingle(AActions.State().sgVolume);
      return reply;
    default: return std::nullopt;
  }
}

}  // namespace tunesorter
