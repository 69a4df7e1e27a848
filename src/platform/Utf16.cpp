/*
 * Converts between UTF-8 byte strings and UTF-16 strings so that any byte string survives a round
 * trip. Utf8ToWide decodes with DecodeUtf8 and turns each byte that starts no valid sequence into
 * U+DC00 plus that byte. WideToUtf8 walks code points with ForEachUnit and writes those escapes
 * back as the single byte.
 */
#include "platform/Utf16.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace tunesorter {
namespace {

// Joins a high surrogate followed by a low one into one code point, e.g. D83D DE00 gives (0x3D <<
// 10) + 0x200 + 0x10000 = U+1F600; any other surrogate, including a high one at the end, is
// visited alone with the flag true.
template <class F>
void ForEachUnit(std::u16string_view AText, F AVisit) {
  for (size_t i = 0; i < AText.size(); ++i) {
    const char16_t unit = AText[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] <= 0xDFFF) {
      AVisit((static_cast<char32_t>(unit - 0xD800) << 10) + (AText[i + 1] - 0xDC00) + 0x10000,
             false);
      ++i;
    } else {
      AVisit(static_cast<char32_t>(unit), unit >= 0xD800 && unit <= 0xDFFF);
    }
  }
}

}  // namespace

// AIndex must lie inside AText. The lead byte picks the length and payload bits, e.g. C3 A9 gives
// (0x03 << 6) | 0x29 = U+00E9, while C0 80 decodes to 0, below its minimum 0x80, and is refused.
size_t DecodeUtf8(std::string_view AText, size_t AIndex, char32_t& ACode) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(AText[i]); };
  const uint8_t b0 = byte(AIndex);
  size_t length;
  char32_t code;
  char32_t minimum;
  if (b0 < 0x80) {
    ACode = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2, code = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, code = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, code = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (AIndex + length > AText.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = byte(AIndex + i);
    if ((b & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  ACode = code;
  return length;
}

std::u16string Utf8ToWide(std::string_view AText) {
  std::u16string out;
  // A byte yields at most one unit and four bytes yield two, so the output never outgrows this
  // reserve.
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    if (static_cast<uint8_t>(AText[i]) < 0x80) {
      out += static_cast<char16_t>(AText[i++]);
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeUtf8(AText, i, code);
    if (length == 0) {
      // The byte is at least 0x80 here, so escapes fall in U+DC80..U+DCFF, e.g. a lone 0xE9
      // becomes U+DCE9.
      out += static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(AText[i]));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view AText) {
  std::string out;
  out.reserve(AText.size());
  size_t ascii = 0;
  while (ascii < AText.size() && AText[ascii] < 0x80) ++ascii;
  // A text of ASCII units only is copied unit for unit, without decoding.
  if (ascii == AText.size()) return std::string(AText.begin(), AText.end());
  ForEachUnit(AText, [&](char32_t ACode, bool ALoneSurrogate) {
    if (!ALoneSurrogate)
      AppendUtf8(out, ACode);
    else if (ACode >= 0xDC80 && ACode <= 0xDCFF)
      out += static_cast<char>(ACode - 0xDC00);  // an escaped byte of a file name
    else
      AppendUtf8(out, 0xFFFD);
  });
  return out;
}

void ForEachCodePoint(std::u16string_view AText,
                      const std::function<void(char32_t, bool)>& AVisit) {
  ForEachUnit(AText, AVisit);
}

}  // namespace tunesorter
