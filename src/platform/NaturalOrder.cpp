#include "platform/NaturalOrder.h"

namespace tunesorter {

namespace {

bool IsDigit(char AChar) {
  return AChar >= '0' && AChar <= '9';
}

unsigned char Folded(char AChar) {
  const auto c = static_cast<unsigned char>(AChar);
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The end of the run of digits that starts at AFrom.
size_t DigitsEnd(std::string_view AText, size_t AFrom) {
  while (AFrom < AText.size() && IsDigit(AText[AFrom])) ++AFrom;
  return AFrom;
}

// Compares the digit runs AL[ALeftStart, ALeftEnd) and AR[ARightStart, ARightEnd) by value:
// without their leading zeros, a longer run is the larger number, runs of one length compare
// digit by digit. No run is too long for this.
int CompareNumbers(std::string_view AL, size_t ALeftStart, size_t ALeftEnd, std::string_view AR,
                   size_t ARightStart, size_t ARightEnd) {
  while (ALeftStart < ALeftEnd && AL[ALeftStart] == '0') ++ALeftStart;
  while (ARightStart < ARightEnd && AR[ARightStart] == '0') ++ARightStart;
  const size_t leftLength = ALeftEnd - ALeftStart, rightLength = ARightEnd - ARightStart;
  if (leftLength != rightLength) return leftLength < rightLength ? -1 : 1;
  const int order = AL.substr(ALeftStart, leftLength).compare(AR.substr(ARightStart, rightLength));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int NaturalCompare(std::string_view ALeft, std::string_view ARight) {
  size_t l = 0, r = 0;
  while (l < ALeft.size() && r < ARight.size()) {
    if (IsDigit(ALeft[l]) && IsDigit(ARight[r])) {
      const size_t leftEnd = DigitsEnd(ALeft, l), rightEnd = DigitsEnd(ARight, r);
      if (const int order = CompareNumbers(ALeft, l, leftEnd, ARight, r, rightEnd)) return order;
      l = leftEnd;
      r = rightEnd;
      continue;
    }
    const unsigned char a = Folded(ALeft[l]), b = Folded(ARight[r]);
    if (a != b) return a < b ? -1 : 1;
    ++l;
    ++r;
  }
  if (l < ALeft.size()) return 1;
  if (r < ARight.size()) return -1;
  return 0;
}

bool NaturalLess(std::string_view ALeft, std::string_view ARight) {
  const int order = NaturalCompare(ALeft, ARight);
  return order != 0 ? order < 0 : ALeft < ARight;
}

}  // namespace tunesorter
