#pragma once
// Text conversions of the play list: UTF-8 file names and UTF-16 strings of the play list file
// (platform/Utf16.h: every byte of a name survives), the 8-bit text of ID3 version 1 blocks in
// code page 1252, and the cutting of UTF-8 text.

#include <string>
#include <string_view>

#include "platform/Utf16.h"

namespace tunesorter {

// Code page 1252. A character the code page cannot hold becomes '?'; the five bytes the code
// page leaves undefined map to the control characters of the same number, both ways.
std::string Utf16ToAnsi(std::u16string_view AText);
std::u16string AnsiToUtf16(std::string_view AText);
std::string Utf8ToAnsi(std::string_view AText);
std::string AnsiToUtf8(std::string_view AText);

// The first ACharacters characters of the UTF-8 text AText (a byte that is not UTF-8 counts as
// one character; a character is never split).
std::string CutText(std::string_view AText, size_t ACharacters);

}  // namespace tunesorter
