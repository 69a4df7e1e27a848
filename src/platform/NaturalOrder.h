#pragma once
// The order of a folder's entries: names in natural order.
//
// Letters compare without regard to case (ASCII letters; other bytes, UTF-8 sequences
// included, compare as they are), and a run of digits compares by its value, so "2 x" comes
// before "10 x" and "Disc 2" before "Disc 10". Names that are equal so ("a1" and "a01", "A" and
// "a") are ordered by their plain bytes, so the order is total: no two different names tie.
//
// Pure functions; thread-safe.

#include <string_view>

namespace tunesorter {

// Negative, zero or positive as ALeft comes before, ties with or comes after ARight in natural
// order, before the byte order breaks ties.
int NaturalCompare(std::string_view ALeft, std::string_view ARight);

// The total order: natural order, ties broken by the plain byte order.
bool NaturalLess(std::string_view ALeft, std::string_view ARight);

}  // namespace tunesorter
