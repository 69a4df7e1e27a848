#include "platform/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tunesorter {
namespace {

int Sign(int AValue) {
  return (AValue > 0) - (AValue < 0);
}

TEST(NaturalOrderTest, PairsCompareByTextWithoutCaseAndByTheValueOfDigitRuns) {
  const struct {
    const char* left;
    const char* right;
    int natural;  // the sign of NaturalCompare, before the byte order breaks ties
  } cases[] = {
      {"2 x.mp3", "10 x.mp3", -1},       // digit runs by value, not digit by digit
      {"Disc 2", "Disc 10", -1},         //
      {"track9", "track10", -1},         //
      {"a1", "a01", 0},                  // equal values tie; leading zeros do not count
      {"a0", "a", 1},                    // a longer name after its start
      {"00", "0", 0},                    // zero however written
      {"A.mp3", "a.mp3", 0},             // letters without case
      {"B.mp3", "a.mp3", 1},             //
      {"b.mp3", "Disc 2", -1},           //
      {"Z", "a", 1},                     //
      {"a.mp3", "a01.mp3", -1},          // a dot before a digit, as in the bytes
      {"1b", "a", -1},                   // digits before letters
      {"x 18446744073709551617", "x 18446744073709551616", 1},  // longer than 64 bits
      {"x 99999999999999999999", "x 100000000000000000000", -1},
      {"\xC3\xA9t\xC3\xA9", "zoo", 1},   // other bytes as they are (UTF-8 after ASCII)
      {"", "a", -1},                     //
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(NaturalCompare(c.left, c.right)), c.natural) << c.left << " | " << c.right;
    EXPECT_EQ(Sign(NaturalCompare(c.right, c.left)), -c.natural) << c.right << " | " << c.left;
    // Ties go by bytes: exactly one of two different names comes first.
    const bool less = NaturalLess(c.left, c.right), greater = NaturalLess(c.right, c.left);
    if (c.natural != 0) {
      EXPECT_EQ(less, c.natural < 0) << c.left << " | " << c.right;
      EXPECT_EQ(greater, c.natural > 0) << c.left << " | " << c.right;
    } else {
      EXPECT_EQ(less, std::string(c.left) < c.right) << c.left << " | " << c.right;
      EXPECT_EQ(greater, std::string(c.right) < c.left) << c.left << " | " << c.right;
    }
  }
}

TEST(NaturalOrderTest, OrderIsTotalAndConsistentOverManyNames) {
  // Every name against every other: different names never tie, and the order is transitive, so
  // a sort gives one result whatever order the names came in.
  std::vector<std::string> names = {"a",   "A",   "a0",  "a00", "a1",  "a01", "a001", "a2",
                                    "a10", "A10", "a9b", "a9",  "a_",  "a.",  "a-1",  "a 1",
                                    "0",   "00",  "1",   "01",  "10",  "9",   "Z",    "z1",
                                    "",    "~",   "_",   "b",   "B1",  "b01"};
  for (const std::string& a : names)
    for (const std::string& b : names) {
      if (a == b) {
        EXPECT_FALSE(NaturalLess(a, b)) << a;
      } else {
        EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " | " << b;
      }
      for (const std::string& c : names) {
        if (NaturalLess(a, b) && NaturalLess(b, c)) {
          EXPECT_TRUE(NaturalLess(a, c)) << a << " | " << b << " | " << c;
        }
      }
    }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(), NaturalLess);
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  std::sort(reversed.begin(), reversed.end(), NaturalLess);
  EXPECT_EQ(sorted, reversed);
  const std::vector<std::string> start(sorted.begin(), sorted.begin() + 8);
  EXPECT_EQ(start, (std::vector<std::string>{"", "0", "00", "01", "1", "9", "10", "_"}));
}

}  // namespace
}  // namespace tunesorter
