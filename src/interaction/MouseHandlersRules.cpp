// The pure rules of the mouse handling: caret arithmetic, resize, drop decisions.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/AppState.h"
#include "collection/PlayList.h"
#include "interaction/Blocks.h"
#include "interaction/MouseHandlers.h"
#include "platform/Shortcut.h"

namespace tunesorter::mouse {

namespace {

namespace fs = std::filesystem;

// Keeps the volume scale positive when the configured maximum is zero or negative.
constexpr float kMaxVolumeWhenZero = 0.1f;

// The error_code overload turns a missing or unreadable path into false instead of an exception.
// An empty path is refused without touching the file system.
bool IsFolder(const std::string& APath) {
  std::error_code error;
  return !APath.empty() && fs::is_directory(APath, error);
}

bool IsFile(const std::string& APath) {
  std::error_code error;
  return !APath.empty() && fs::is_regular_file(APath, error);
}

// Blank means only space, tab, line feed, vertical tab, form feed or carriage return. An empty
// string counts as blank, because all_of on an empty range is true.
bool IsBlank(const std::string& AText) {
  return std::all_of(AText.begin(), AText.end(),
                     [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

int64_t CaretDivisor(int64_t ADuration) {
  return ADuration > 0 ? ADuration : 1;
}

float CaretMaxVolume(float AMaxVolume) {
  return AMaxVolume > 0.0f ? AMaxVolume : kMaxVolumeWhenZero;
}

// Example: with line X 0, width 400, caret width 10, duration 10,000,000 and start position
// 200000, lowest is 400 × 0.02 − 5 = 3 and highest is 395. A candidate of 100 stays, 2 gives −5,
// and 500 gives 395.
float DragTimeLineCaretX(float ACandidateX, float ALineX, float ALineWidth, float ACaretWidth,
                         int64_t ADuration) {
  const double divisor = static_cast<double>(CaretDivisor(ADuration));
  const double lowest =
      ALineX + ALineWidth * static_cast<double>(kStartPosition) / divisor - ACaretWidth / 2.0;
  const double highest = ALineX + ALineWidth - ACaretWidth / 2.0;
  if (ACandidateX >= lowest && ACandidateX <= highest) return ACandidateX;
  // Below the lowest point the caret jumps to the very left end of the line, not to the lowest
  // point.
  if (ACandidateX < lowest) return ALineX - ACaretWidth / 2.0f;
  return static_cast<float>(highest);
}

float DragVolumeCaretX(float ACandidateX, float ABarX, float ABarWidth, float ACaretWidth) {
  const float lowest = ABarX - ACaretWidth / 2.0f;
  const float highest = ABarX + ABarWidth - ACaretWidth / 2.0f;
  // The max keeps the clamp's lower bound from exceeding its upper bound when the bar width is
  // negative.
  return std::clamp(ACandidateX, lowest, std::max(lowest, highest));
}

float JumpCaretX(float AX, float ABarX, float ABarWidth, float ACaretWidth) {
  // Example: with bar X 50, width 200 and caret width 10, a release at AX 250 is clamped to 200,
  // giving 50 + 200 − 5 = 245.
  return ABarX + std::clamp(AX, 0.0f, std::max(0.0f, ABarWidth)) - ACaretWidth / 2.0f;
}

int64_t CaretTime(float ACaretX, float ALineX, float ALineWidth, float ACaretWidth,
                  int64_t ADuration) {
  // A width that is zero, negative or not a number gives 0 before any division.
  if (!(ALineWidth > 0.0f)) return 0;
  const double divisor = static_cast<double>(CaretDivisor(ADuration));
  // Example: with caret X 45, line X 0, width 100, caret width 10 and duration 1000, the result is
  // (45 + 5) × 1000 / 100 = 500.
  const double time =
      (static_cast<double>(ACaretX) - ALineX + ACaretWidth / 2.0) * divisor / ALineWidth;
  const double highest = ADuration > 0 ? static_cast<double>(ADuration) : 0.0;
  if (!(time > 0.0)) return 0;  // also a time that is not a number
  // When the duration is not above 0, the divisor is 1 but highest is 0, so any positive time
  // gives 0.
  if (time >= highest) return ADuration > 0 ? ADuration : 0;
  return static_cast<int64_t>(std::nearbyint(time));
}

float CaretVolume(float ACaretX, float ABarX, float ABarWidth, float ACaretWidth,
                  float AMaxVolume) {
  if (!(ABarWidth > 0.0f)) return 0.0f;
  const float maximum = CaretMaxVolume(AMaxVolume);
  // Example: with caret X 95, bar X 0, width 100, caret width 10 and maximum 1, the result is 100
  // × 1 / 100 = 1, which the min leaves at 1.
  const float volume = (ACaretX - ABarX + ACaretWidth / 2.0f) * maximum / ABarWidth;
  if (!(volume > 0.0f)) return 0.0f;
  return std::min(volume, maximum);
}

TWindowBox ResizeByCorner(int ABlock, TWindowBox ABox, int ADx, int ADy, int AMinWidth,
                          int AMinHeight) {
  // Only blocks 28 to 31 change the box. Any other block returns it unchanged.
  const bool left = ABlock == block::kTopLeftAngle || ABlock == block::kBottomLeftAngle;
  const bool top = ABlock == block::kTopLeftAngle || ABlock == block::kTopRightAngle;
  if (!block::IsCornerPiece(ABlock)) return ABox;
  // The growth of the width: a left corner grows the window when it moves left.
  const int dx = left ? -ADx : ADx;
  // Example: a left corner moved by ADx = −20 gives dx 20. The width goes from 300 to 320 and Left
  // from 100 to 80. Each axis is checked against its own minimum.
  if (ABox.Width + dx >= AMinWidth) {
    if (left) ABox.Left -= dx;
    ABox.Width += dx;
  }
  if (top) {
    // A top corner moved down (ADy > 0) shrinks the height and moves Top down by the same amount,
    // so the bottom edge stays in place.
    if (ABox.Height - ADy >= AMinHeight) {
      ABox.Top += ADy;
      ABox.Height -= ADy;
    }
  } else if (ABox.Height + ADy >= AMinHeight) {
    ABox.Height += ADy;
  }
  return ABox;
}

bool AcceptsDrag(int ABlock, const std::string& AFile) {
  // The play button accepts folders, supported files and names with a shortcut extension. Target
  // areas accept only folders and shortcut names, and every other block accepts nothing.
  if (ABlock == block::kPlay)
    return IsFolder(AFile) || IsSupportedFile(AFile) || HasShortcutExtension(AFile);
  if (block::IsTargetArea(ABlock)) return IsFolder(AFile) || HasShortcutExtension(AFile);
  return false;
}

TDropDecision DecideDrop(int ABlock, const std::string& AFile) {
  // The toolkit hands over drops that the drag-over refused: the same rule decides here.
  if (!AcceptsDrag(ABlock, AFile)) return {};
  // A symbolic link is resolved first. A drop counts as a shortcut only if the resolved path is a
  // regular file and the dropped name has the shortcut extension.
  std::string path = ResolveSymbolicLink(AFile);
  const bool shortcut = IsFile(path) && HasShortcutExtension(AFile);
  // The shortcut's target is resolved again, in case it is itself a symbolic link.
  if (shortcut) path = ResolveSymbolicLink(ResolveShortcut(path));
  if (ABlock == block::kPlay) {
    // On the play button any accepted item opens, unless its final path is blank.
    if (IsBlank(path)) return {};
    return {TDropAction::daOpen, path};
  }
  // A plain file dropped on a target area is refused, since only folders bind there.
  if (IsFile(AFile) && !shortcut) return {};
  if (!IsFolder(path)) return {};
  return {TDropAction::daBind, path};
}

}  // namespace tunesorter::mouse
