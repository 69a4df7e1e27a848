#include "playback/TimeLineGeometry.h"

#include <algorithm>
#include <cmath>

namespace tunesorter::timeline {

double DivisorForDuration(int64_t ADuration) {
  // The duration is taken as a single-precision value, as the player's other callers do.
  const float duration = static_cast<float>(ADuration);
  return duration == 0.0f ? 1.0 : static_cast<double>(duration);
}

float MaxVolumeForCaret(float AMaxVolume) {
  return AMaxVolume == 0.0f ? 0.1f : AMaxVolume;
}

float CaretXForTime(int64_t ATime, int64_t ADuration, float ALineX, float ALineWidth,
                    float ACaretWidth) {
  const double x = static_cast<double>(ATime) * ALineWidth / DivisorForDuration(ADuration) +
                   ALineX - ACaretWidth / 2.0;
  return static_cast<float>(x);
}

float CaretPixelXForTime(int64_t ATime, int64_t ADuration, float ALineX, float ALineWidth,
                         float ACaretWidth) {
  return std::round(CaretXForTime(ATime, ADuration, ALineX, ALineWidth, ACaretWidth));
}

int64_t TimeToNextShownChange(int64_t ATime, int64_t ADuration, float ALineX, float ALineWidth,
                              float ACaretWidth, int64_t ATicksPerSecond) {
  // The label shows whole seconds: it changes at the next multiple of a second.
  const int64_t second = std::max<int64_t>(ATicksPerSecond, 1);
  const int64_t inSecond = ((ATime % second) + second) % second;
  int64_t next = second - inSecond;
  if (ADuration > 0 && ALineWidth > 0.0f) {
    // The rounded caret moves when its exact left edge passes the next half pixel.
    const double x = CaretXForTime(ATime, ADuration, ALineX, ALineWidth, ACaretWidth);
    const double edge = std::floor(x + 0.5) + 0.5;
    const double time =
        (edge - ALineX + ACaretWidth / 2.0) * DivisorForDuration(ADuration) / ALineWidth;
    // The float arithmetic of CaretXForTime may put that time a hair early: never below 1.
    const int64_t toPixel = static_cast<int64_t>(std::ceil(time)) - ATime;
    next = std::min(next, std::max<int64_t>(toPixel, 1));
  }
  return next;
}

int64_t TimeForCaretX(float ACaretX, int64_t ADuration, float ALineX, float ALineWidth,
                      float ACaretWidth) {
  if (ALineWidth == 0.0f) return 0;
  const double time = (static_cast<double>(ACaretX) - ALineX + ACaretWidth / 2.0) *
                      DivisorForDuration(ADuration) / ALineWidth;
  return std::llround(time);
}

float CaretXForVolume(float AVolume, float AMaxVolume, float ABarX, float ABarWidth,
                      float ACaretWidth) {
  const double x = static_cast<double>(AVolume) * ABarWidth / MaxVolumeForCaret(AMaxVolume) -
                   ACaretWidth / 2.0 + ABarX;
  return static_cast<float>(x);
}

float VolumeForCaretX(float ACaretX, float AMaxVolume, float ABarX, float ABarWidth,
                      float ACaretWidth) {
  if (ABarWidth == 0.0f) return 0.0f;
  const double volume =
      (static_cast<double>(ACaretX) - ABarX + ACaretWidth / 2.0) * AMaxVolume / ABarWidth;
  return static_cast<float>(volume);
}

}  // namespace tunesorter::timeline
