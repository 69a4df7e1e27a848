#pragma once
// Text conversions of the play list: UTF-8 file names and UTF-16 strings of the play list file,
// and the 8-bit tag text in code page 1252.
//
// File names on Linux are bytes; a byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80..U+DCFF in UTF-16 and turns back into the same byte, so every name survives
// a round trip through the play list file.

#include <string>
#include <string_view>

namespace tunesorter {

std::u16string Utf8ToWide(std::string_view AText);
std::string WideToUtf8(std::u16string_view AText);

// Code page 1252. A character the code page cannot hold becomes '?'; the five bytes the code
// page leaves undefined map to the control characters of the same number, both ways.
std::string Utf16ToAnsi(std::u16string_view AText);
std::u16string AnsiToUtf16(std::string_view AText);
std::string Utf8ToAnsi(std::string_view AText);
std::string AnsiToUtf8(std::string_view AText);

}  // namespace tunesorter
