/*
 * Tests for TParams, an indexed list of typed values. Each reader checks three things in turn:
 * that the list is not empty, that the index is in range, and that the stored type matches. The
 * tests also check which type code each kind of added value gets, and that CopyFrom replaces the
 * list with a copy the target owns.
 */
#include "framework/Params.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/Exceptions.h"

namespace tunesorter {
namespace {

// Runs the procedure and returns the message of the Exception it throws, or "no error" if it
// returns normally; any other kind of throw escapes and fails the test.
std::string ErrorOf(const std::function<void()>& AProc) {
  try {
    AProc();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(ParamsTest, ReadersCheckEmptinessIndexAndTypeInThatOrder) {
  TParams empty;
  TParams two{int32_t(7), TVariant::DateTime(45000.5)};
  int dummy = 0;
  TParams pointers;
  pointers.Add(static_cast<void*>(&dummy));
  pointers.AddAsPointer(&dummy);
  struct Case {
    std::function<void()> fRead;
    const char* fExpected;
  };
  // Each message names the reader and the first check that failed. For example, two.AsInteger(2)
  // on a two-element list fails the index check before the type is ever looked at.
  const Case cases[] = {
      {[&] { empty.AsInteger(0); }, "TParams.GetAsInteger: Params property is empty"},
      {[&] { empty.TypeOfVar(0); }, "TParams.GetTypeOfVar: Params property is empty"},
      {[&] { two.AsInteger(2); }, "TParams.GetAsInteger: Index out of range"},
      {[&] { two.AsVariant(2); }, "TParams.GetAsVariant: Index out of range"},
      {[&] { two.AsString(0); }, "TParams.GetAsString: Type mismatch"},
      {[&] { two.AsInt64(0); }, "TParams.GetAsInt64: Type mismatch"},
      {[&] { two.AsDate(1); }, "TParams.GetAsDate: Type mismatch"},
      {[&] { two.AsTime(1); }, "TParams.GetAsTime: Type mismatch"},
      {[&] { pointers.AsPointer(1); }, "TParams.GetAsPointer: Type mismatch"},
      {[&] { TParams(TVars{}); }, "TParams.Create: AVars is empty"},
      {[&] { two.CopyFrom(nullptr); }, "TParams.CopyFrom: AParamsObj is nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.fRead), c.fExpected);
  // Only the value added with Add at index 0 is readable through AsPointer. The AddAsPointer value
  // gets a different type code and can be reached only through AsVariant.
  EXPECT_EQ(pointers.AsPointer(0), &dummy);
  EXPECT_EQ(pointers.TypeOfVar(0), 16384);
  EXPECT_EQ(pointers.TypeOfVar(1), 16397);
  EXPECT_EQ(pointers.AsVariant(1).AsPointer(), &dummy);
}

TEST(ParamsTest, EachTypedReaderAcceptsItsCode) {
  TParams bag;
  bag.Add(int32_t(-5));                   // 3
  bag.Add(2.25);                          // 5
  bag.Add(TVariant::DateTime(45000.75));  // 7
  bag.Add(true);                          // 11
  bag.Add(uint8_t(200));                  // 17
  bag.Add(int64_t(1) << 40);              // 20
  bag.Add(std::string("text"));           // 258
  // No typed reader accepts code 18, so AsInteger(7) below throws while AsVariant(7) returns the
  // value.
  bag.Add(uint16_t(9));                   // 18: readable as a variant only
  const uint16_t codes[] = {3, 5, 7, 11, 17, 20, 258, 18};
  ASSERT_EQ(bag.Length(), 8);
  EXPECT_EQ(bag.Count(), 8);
  for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(bag.TypeOfVar(i), codes[i]) << i;
  EXPECT_EQ(bag.AsInteger(0), -5);
  // AsTime and AsDate accept the plain double (code 5), but AsDateTime accepts only the date-time
  // value (code 7).
  EXPECT_EQ(bag.AsTime(1), 2.25);
  EXPECT_EQ(bag.AsDate(1), 2.25);
  EXPECT_THROW(bag.AsDateTime(1), Exception);
  EXPECT_EQ(bag.AsDateTime(2), 45000.75);
  EXPECT_TRUE(bag.AsBoolean(3));
  EXPECT_EQ(bag.AsByte(4), 200);
  EXPECT_EQ(bag.AsInt64(5), int64_t(1) << 40);
  EXPECT_EQ(bag.AsString(6), "text");
  EXPECT_EQ(bag.AsVariant(7), TVariant(uint16_t(9)));
  EXPECT_THROW(bag.AsInteger(7), Exception);
  bag.Add(0);  // a literal zero is the number 0, not a null pointer
  EXPECT_EQ(bag.TypeOfVar(8), 3);
}

TEST(ParamsTest, CopyFromReplacesUnlessTheSourceIsEmpty) {
  TParams target{1, 2};
  TParams empty;
  // An empty source is ignored, so the target keeps its two values instead of being emptied.
  target.CopyFrom(&empty);
  EXPECT_EQ(target.Length(), 2);
  TParams source{std::string("a"), 3.5, false};
  target.CopyFrom(&source);
  ASSERT_EQ(target.Length(), 3);
  EXPECT_EQ(target.Params(), source.Params());
  source.Clear();  // the copy is the target's own
  EXPECT_EQ(target.AsString(0), "a");
  EXPECT_EQ(source.Length(), 0);
}

}  // namespace
}  // namespace tunesorter
