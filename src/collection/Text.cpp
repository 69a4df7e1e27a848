/*
 * Converts text between UTF-16, UTF-8 and code page 1252 bytes, and cuts UTF-8 text to a number of
 * characters. The UTF-8 forms go through UTF-16. Bytes 0x80..0x9F use the table, and every other
 * single byte maps to the code point of the same number.
 */
#include "collection/Text.h"

#include <cstdint>

namespace tunesorter {
namespace {

// Code page 1252, bytes 0x80..0x9F; the rest equals its code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char AnsiOf(char32_t ACode) {
  if (ACode < 0x80 || (ACode >= 0xA0 && ACode <= 0xFF)) return static_cast<char>(ACode);
  // Only code points 0x80..0x9F and those above 0xFF reach this search, which returns the byte
  // whose table entry equals the code point.
  for (unsigned i = 0; i < 32; ++i)
    if (kCp1252High[i] == ACode) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string Utf16ToAnsi(std::u16string_view AText) {
  std::string out;
  out.reserve(AText.size());
  ForEachCodePoint(AText, [&](char32_t ACode, bool) { out += AnsiOf(ACode); });
  return out;
}

std::u16string AnsiToUtf16(std::string_view AText) {
  std::u16string out;
  out.reserve(AText.size());
  for (char c : AText) {
    const uint8_t b = static_cast<uint8_t>(c);
    out += (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view AText) {
  return Utf16ToAnsi(Utf8ToWide(AText));
}

std::string AnsiToUtf8(std::string_view AText) {
  return WideToUtf8(AnsiToUtf16(AText));
}

std::string CutText(std::string_view AText, size_t ACharacters) {
  size_t characters = 0;
  size_t i = 0;
  while (i < AText.size()) {
    const uint8_t lead = static_cast<uint8_t>(AText[i]);
    // The length of a well-formed sequence starting here, 1 for any other byte.
    size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    // A sequence that runs past the end, or that has a bad continuation byte below, also counts as
    // a single byte.
    if (length > AText.size() - i) length = 1;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<uint8_t>(AText[i + k]) & 0xC0) != 0x80) length = 1;
    // The count is checked after measuring, so the loop stops before the next character. Example:
    // 'h', a two-byte é and then 'llo' with ACharacters 2 stops at i = 3 and keeps 'hé'.
    if (characters == ACharacters) break;
    ++characters;
    i += length;
  }
  return std::string(AText.substr(0, i));
}

}  // namespace tunesorter
