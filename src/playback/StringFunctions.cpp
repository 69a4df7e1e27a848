#include "playback/StringFunctions.h"

namespace tunesorter {

namespace {
std::string TwoDigits(int64_t AValue) {
  std::string text = std::to_string(AValue);
  return text.size() < 2 ? "0" + text : text;
}
}  // namespace

std::string TStringFunctions::GetHumanTime(int64_t AMediaTime, int64_t AMediaTimeScale) {
  if (AMediaTimeScale == 0) return "00:00";
  // Seconds as a single-precision value, as the time labels have always been computed.
  const float seconds =
      static_cast<float>(static_cast<double>(AMediaTime) / static_cast<double>(AMediaTimeScale));
  const auto minutes = static_cast<int64_t>(seconds / 60.0f);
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

}  // namespace tunesorter
