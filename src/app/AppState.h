#pragma once
// The process-wide state of the player and its companion globals.
//
// Only PlayState is guarded (by AppState.Lock, through GetPlayState/SetPlayState). Every other
// field is a plain field that the main thread and the workers read and write without a lock:
// do not expect two fields to be consistent with each other.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Sync.h"

namespace tunesorter {

// The ordinals of these enumerations are shared vocabulary: keep them.
enum TPlayState : uint8_t { psStop = 0, psPlay = 1, psPause = 2 };
enum TLastMainPathAction : uint8_t { paNoChange = 0, paRemember = 1, paReset = 2 };
enum TVolumeStepDirection : uint8_t { sdUp = 0, sdDown = 1 };

// Copy mode is a plain byte: 0 = off, 1 = copy, 2 = move.
constexpr uint8_t kCopyModeOff = 0;
constexpr uint8_t kCopyModeCopy = 1;
constexpr uint8_t kCopyModeMove = 2;

// Media time: 100-nanosecond units.
constexpr int64_t kTicksPerSecond = 10000000;
// The position at which every composition is started, and the default saved position.
constexpr int64_t kStartPosition = 200000;
// One skip step forwards or backwards (2 s).
constexpr int64_t kSkipStep = 20000000;

// The program's version text.
inline constexpr const char* kVersion = "1.77c";
// The name of the shared memory mailbox that marks the running instance.
inline constexpr const char* kMemoryFileName = "TunesorterFileOfMemory";

// A point of two single-precision coordinates.
struct TSinglePoint {
  float X = 0.0f;
  float Y = 0.0f;
};

struct TAppState {
  TAppState() = default;
  TAppState(const TAppState&) = delete;
  TAppState& operator=(const TAppState&) = delete;

  bool bAppVisible = false;
  std::string sMainPath;
  std::string sLastMainPath;
  TSinglePoint PressPos;
  bool bHoldDetected = false;
  std::string sComposition;
  int64_t iCurrentTime = 0;
  float sgVolume = 0.0f;
  float sgLastVolume = 0.0f;
  uint8_t btCopyMode = 0;
  bool bMarkModeOn = false;
  bool bDuplicateModeOn = false;
  uint8_t btSetOfPathNumber = 0;
  std::string sColorScheme;
  bool bEnableRolldownOnStart = false;
  bool bRolldownOnFirstPaint = false;
  bool bEnableRCOnStart = false;
  // Guards PlayState only; no other lock is taken while it is held.
  CriticalSection Lock;
  TPlayState PlayState = psStop;

  // Thread-safe: take Lock for the single read or write.
  TPlayState GetPlayState();
  void SetPlayState(TPlayState AState);
};

// The destination folders of the four target areas; empty = no folder.
struct TSetOfPaths {
  std::string sTopLeftPath;
  std::string sTopRightPath;
  std::string sBottomLeftPath;
  std::string sBottomRightPath;
};

constexpr int kSetsOfPathsCount = 5;
using TSetsOfPaths = std::array<TSetOfPaths, kSetsOfPathsCount>;

// The remembered geometry of the play-list window.
struct TWindowGeometry {
  int iTop = 0;
  int iLeft = 0;
  int iWidth = 0;
  int iHeight = 0;
  bool bResizing = false;
  TSinglePoint ResizeGrabPos;
  int iMinWidth = 0;
  int iMinHeight = 0;

  // The values in force when the main window has been created.
  static TWindowGeometry StartValues();
};

struct TCaretDrag {
  bool bDragging = false;
  TSinglePoint GrabPos;
};

struct TVolumeDrag {
  bool bDragging = false;
  TSinglePoint GrabPos;
  // The volume at the right end of the volume bar (1.0 once the settings are loaded).
  float sgMaxVolume = 0.0f;
};

extern TAppState AppState;
// Indexed by AppState.btSetOfPathNumber.
extern TSetsOfPaths SetsOfPaths;
extern TWindowGeometry PlayListGeometry;
extern TCaretDrag TimeLineDrag;
extern TVolumeDrag VolumeDrag;

inline TPlayState GetPlayState() {
  return AppState.GetPlayState();
}
inline void SetPlayState(TPlayState AState) {
  AppState.SetPlayState(AState);
}

}  // namespace tunesorter
