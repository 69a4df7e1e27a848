#pragma once
// The logical blocks of the player's two windows: the number each block control carries in
// its tag. The controls collection maps them to the controls of each window.

namespace tunesorter::block {

enum : int {
  kNone = 0,
  kPlay = 1,
  kTopLeftArea = 2,
  kTopRightArea = 3,
  kBottomLeftArea = 4,
  kBottomRightArea = 5,
  kNextTrack = 6,
  kNextNSeconds = 7,
  kPrevTrack = 8,
  kPrevNSeconds = 9,
  kTimeLineCaret = 10,
  kTimeLine = 11,
  kVolumeCaret = 12,
  kVolumeBar = 13,
  kClose = 14,
  kRolldown = 15,
  kBackToLastMainPath = 16,
  kChangeView = 17,
  kCopyMode = 18,
  kMoveMode = 19,
  kMarkMode = 20,
  kDuplicateMode = 21,
  kSetOfPaths1 = 22,
  kSetOfPaths2 = 23,
  kSetOfPaths3 = 24,
  kSetOfPaths4 = 25,
  kCompositionRow = 26,  // a row of the play-list window's composition list
  kCompositionsListBackground = 27,
  kTopLeftAngle = 28,
  kTopRightAngle = 29,
  kBottomLeftAngle = 30,
  kBottomRightAngle = 31,
  kInfoPanel = 32,
  kSound = 33,
  kCompositionLabel = 34,
  kFileNameLabel = 35,
  kRemoteControlIndicator = 36,
  kCurrentTimeLabel = 37,
  kCount = 38
};

// The four target areas, the four set-of-paths buttons and the four corner pieces of the
// play-list window, each a run of consecutive numbers.
constexpr bool IsTargetArea(int ABlock) {
  return ABlock >= kTopLeftArea && ABlock <= kBottomRightArea;
}
constexpr bool IsSetOfPaths(int ABlock) {
  return ABlock >= kSetOfPaths1 && ABlock <= kSetOfPaths4;
}
constexpr bool IsCornerPiece(int ABlock) {
  return ABlock >= kTopLeftAngle && ABlock <= kBottomRightAngle;
}

}  // namespace tunesorter::block
