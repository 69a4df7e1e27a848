#pragma once
// The UTF-8 form of one code point.

#include <string>

namespace tunesorter {

// Appends ACodePoint (below 0x110000) to AText as one to four UTF-8 bytes. A surrogate
// (U+D800..U+DFFF) is written the same way, as three bytes.
inline void AppendUtf8(std::string& AText, char32_t ACodePoint) {
  if (ACodePoint < 0x80) {
    AText += static_cast<char>(ACodePoint);
  } else if (ACodePoint < 0x800) {
    AText += static_cast<char>(0xC0 | (ACodePoint >> 6));
    AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  } else if (ACodePoint < 0x10000) {
    AText += static_cast<char>(0xE0 | (ACodePoint >> 12));
    AText += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  } else {
    AText += static_cast<char>(0xF0 | (ACodePoint >> 18));
    AText += static_cast<char>(0x80 | ((ACodePoint >> 12) & 0x3F));
    AText += static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AText += static_cast<char>(0x80 | (ACodePoint & 0x3F));
  }
}

}  // namespace tunesorter
