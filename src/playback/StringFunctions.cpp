/*
 * Text helpers for the player: a media time as minutes and seconds, trimming of blanks and control
 * bytes, and a strict decimal parse to int64.
 */
#include "playback/StringFunctions.h"

#include <charconv>

namespace tunesorter {

namespace {
std::string TwoDigits(int64_t AValue) {
  std::string text = std::to_string(AValue);
  // A single digit gets a leading zero, so 7 becomes "07". A negative value such as -5 already has
  // two characters and stays "-5".
  return text.size() < 2 ? "0" + text : text;
}
}  // namespace

std::string TStringFunctions::GetHumanTime(int64_t AMediaTime, int64_t AMediaTimeScale) {
  // A scale of zero would divide by zero, so it returns "00:00" at once.
  if (AMediaTimeScale == 0) return "00:00";
  // Seconds as a single-precision value, as the time labels have always been computed.
  const float seconds =
      static_cast<float>(static_cast<double>(AMediaTime) / static_cast<double>(AMediaTimeScale));
  const auto minutes = static_cast<int64_t>(seconds / 60.0f);
  // Both casts truncate toward zero. For 187.9 seconds: minutes = 3, rest = (int)(187.9 - 180) =
  // 7, giving "03:07".
  const auto rest = static_cast<int64_t>(seconds - static_cast<float>(minutes) * 60.0f);
  return TwoDigits(minutes) + ":" + TwoDigits(rest);
}

std::string TStringFunctions::Trim(const std::string& AText) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t begin = 0;
  size_t end = AText.size();
  while (begin < end && isBlank(AText[begin])) ++begin;
  while (end > begin && isBlank(AText[end - 1])) --end;
  return AText.substr(begin, end - begin);
}

std::optional<int64_t> TStringFunctions::TextToInt64(const std::string& AText) {
  std::string text = Trim(AText);
  // std::from_chars accepts a leading "-" but not a "+", so the "+" is removed here.
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // A ptr short of end rejects trailing characters. The empty check also rejects a text that was
  // only "+". An overflow sets error to result_out_of_range.
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace tunesorter
