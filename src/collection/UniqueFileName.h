#pragma once
// Choosing a free name for a composition arriving in a target folder.

#include <string>

namespace tunesorter {

// Returns the first of B+E, B(1)+E, ... B(253)+E that does not exist in AFolder, where E is
// the extension of AFileName (with its dot) and B is AFileName without every occurrence of E
// (ignoring case) and without a trailing parenthesised part. When all 254 names are taken it
// returns AFileName unchanged, so the copy or move that follows is refused rather than
// replacing a file.
std::string GetUniqueFileName(const std::string& AFolder, const std::string& AFileName);

}  // namespace tunesorter
