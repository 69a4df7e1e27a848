#pragma once
// UTF-8 byte strings and 16-bit strings, both ways, without losing a byte.
//
// File names on Linux are bytes and need not be UTF-8. A byte that is not part of a valid UTF-8
// sequence becomes the lone surrogate U+DC80..U+DCFF in the 16-bit string and turns back into
// the same byte, so every name survives a round trip (the play list file, the mailbox). Other
// lone surrogates, which no byte string produces, come back as U+FFFD.

#include <functional>
#include <string>
#include <string_view>

namespace tunesorter {

std::u16string Utf8ToWide(std::string_view AText);
std::string WideToUtf8(std::u16string_view AText);

// Decodes the UTF-8 sequence at AText[AIndex] into ACode; returns its length, 0 when it is not
// valid UTF-8 (overlong forms and encoded surrogates are not valid).
size_t DecodeUtf8(std::string_view AText, size_t AIndex, char32_t& ACode);

// Calls AVisit for each code point of AText: a surrogate pair as one code point, a lone
// surrogate as itself with the flag true.
void ForEachCodePoint(std::u16string_view AText,
                      const std::function<void(char32_t, bool)>& AVisit);

}  // namespace tunesorter
