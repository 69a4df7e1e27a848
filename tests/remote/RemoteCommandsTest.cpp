/*
 * Tests CarryOutRequest, which picks an action from the low 8 bits of the request's integer code
 * and builds the reply. RecordedActions supplies TRemoteActions whose lambdas log each call and
 * change a TRemoteState, so the reply reveals whether the action ran before the state was read.
 * Status requests report file, play state, volume, duration and position. Commands reply with file
 * and state, or with the volume. Codes without a row get no reply and run no action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/RemoteCommands.h"

namespace tunesorter {
namespace {

// Actions that record what was asked for and a state that changes with them.
struct RecordedActions {
  std::vector<std::string> Calls;
  // The starting state is Track.mp3 playing at volume 0.5, followed by the two Int64 values the
  // status reply carries.
  TRemoteState State{"Track.mp3", psPlay, 0.5f, 1230000000, 45000000};

  // The lambdas capture this, so the RecordedActions must outlive every use of the returned
  // actions.
  TRemoteActions Actions() {
    TRemoteActions actions;
    actions.PlayPause = [this] {
      Calls.push_back("play/pause");
      State.PlayState = psPause;
    };
    actions.Next = [this] {
      Calls.push_back("next");
      State.sFileName = "Next.flac";
    };
    actions.Prev = [this] {
      Calls.push_back("prev");
      State.sFileName = "Prev.wav";
    };
    actions.VolumeStep = [this](TVolumeStepDirection ADirection) {
      Calls.push_back(ADirection == sdUp ? "up" : "down");
      State.sgVolume += ADirection == sdUp ? 0.1f : -0.1f;
    };
    actions.State = [this] { return State; };
    return actions;
  }
};

std::optional<TTransportContainer> Request(int32_t ACode, RecordedActions& AActions) {
  TTransportContainer request;
  request.WriteAsInteger(ACode);
  return CarryOutRequest(request, AActions.Actions());
}

TEST(RemoteCommandsTest, StatusReportsFileStateVolumeDurationAndPosition) {
  // 256 and -256 (0xFFFFFF00) share the low byte 0 with 0, so all three are status requests.
  for (int32_t code : {0, 256, -256}) {
    RecordedActions actions;
    const auto reply = Request(code, actions);
    ASSERT_TRUE(reply) << code;
    TTransportContainer expected;
    expected.WriteAsInteger(1);
    expected.WriteAsString(std::string("Track.mp3"));
    // The byte 1 is the psPlay that State starts with.
    expected.WriteAsByte(1);
    expected.WriteAsSingle(0.5f);
    expected.WriteAsInt64(1230000000);
    expected.WriteAsInt64(45000000);
    EXPECT_EQ(reply->Data(), expected.Data()) << code;
    EXPECT_TRUE(actions.Calls.empty()) << code;
  }
}

// Each command runs its action, then reports the state as it is after the action.
TEST(RemoteCommandsTest, CommandsActBeforeTheReplyIsBuilt) {
  struct Case {
    int32_t Code;
    const char* Call;
    int32_t ReplyCode;
    std::string File;     // empty: a volume reply
    uint8_t State = 0;
    float Volume = 0.0f;
  };
  const Case cases[] = {
      {2, "play/pause", 3, "Track.mp3", psPause},
      {4, "next", 5, "Next.flac", psPlay},
      {6, "prev", 7, "Prev.wav", psPlay},
      {8, "up", 9, "", 0, 0.5f + 0.1f},
      {10, "down", 11, "", 0, 0.5f - 0.1f},
      {266, "down", 11, "", 0, 0.5f - 0.1f},   // only the low 8 bits select
      {0x7FFFFF04, "next", 5, "Next.flac", psPlay},
  };
  for (const Case& item : cases) {
    RecordedActions actions;
    const auto reply = Request(item.Code, actions);
    ASSERT_TRUE(reply) << item.Code;
    EXPECT_EQ(actions.Calls, std::vector<std::string>{item.Call}) << item.Code;
    TTransportContainer expected;
    expected.WriteAsInteger(item.ReplyCode);
    if (item.File.empty()) {
      expected.WriteAsSingle(item.Volume);
    } else {
      expected.WriteAsString(item.File);
      expected.WriteAsByte(item.State);
    }
    EXPECT_EQ(reply->Data(), expected.Data()) << item.Code;
  }
}

TEST(RemoteCommandsTest, CodesWithoutARowGetNoReplyAndNoAction) {
  // The reply codes 1 to 11, together with 12, 100, 255, 257 (low byte 1) and 0xFFFFFF03 (low byte
  // 3), have no row.
  for (int32_t code : {1, 3, 5, 7, 9, 11, 12, 100, 255, 257, static_cast<int32_t>(0xFFFFFF03u)}) {
    RecordedActions actions;
    EXPECT_FALSE(Request(code, actions).has_value()) << code;
    EXPECT_TRUE(actions.Calls.empty()) << code;
  }
}

}  // namespace
}  // namespace tunesorter
