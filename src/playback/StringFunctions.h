#pragma once
// TStringFunctions: text forms of the player's values.

#include <cstdint>
#include <optional>
#include <string>

namespace tunesorter {

class TStringFunctions {
 public:
  // A media time as minutes and seconds ("03:07"), each of at least two digits; minutes are
  // not limited ("125:00"). AMediaTimeScale is the number of units per second (10,000,000).
  static std::string GetHumanTime(int64_t AMediaTime, int64_t AMediaTimeScale);
  // AText without the blanks and control characters (every byte up to the space) at both ends.
  static std::string Trim(const std::string& AText);
  // A whole decimal integer: AText trimmed, an optional "+" or "-", digits only, in range.
  // Empty for anything else (an empty text, a fraction, trailing letters, an overflow).
  static std::optional<int64_t> TextToInt64(const std::string& AText);
};

}  // namespace tunesorter
