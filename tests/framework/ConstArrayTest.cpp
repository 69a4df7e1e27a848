/*
 * Tests TConstArray, a list built from an initializer of C++ values where each item records a
 * TConstKind chosen by the value's type, read back by As accessors that throw Exception on a kind
 * mismatch. TConstItem factories such as ShortString, AnsiString, Currency, Object, Class and
 * Interface pick kinds that no plain C++ type selects. The second test shows that
 * character-pointer items are copied into storage owned by each list, that copying a list copies
 * them again, and that Release empties the list and drops the interface reference.
 */
#include "framework/ConstArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace tunesorter {
namespace {

// Empty type used only for its address and its typeid.
struct Widget {};

TEST(ConstArrayTest, CppValuesMapToTheirKinds) {
  char buffer[] = "pchar";
  char16_t wideBuffer[] = u"pwide";
  Widget widget;
  const Widget* constWidget = &widget;
  auto shared = std::make_shared<int>(3);
  // int32_t and uint16_t give ckInteger, while uint32_t goes with int64_t to ckInt64; float and
  // double both give ckExtended; nullptr and both Widget pointers give ckPointer.
  const TConstArray items{int32_t(-1),
                          uint16_t(2),
                          uint32_t(3),
                          int64_t(4),
                          true,
                          'x',
                          u'y',
                          1.5,
                          2.5f,
                          buffer,
                          wideBuffer,
                          std::string("text"),
                          std::u16string(u"wide"),
                          &widget,
                          constWidget,
                          nullptr,
                          TVariant(int32_t(9)),
                          TConstItem::ShortString(std::string(300, 's')),
                          TConstItem::AnsiString("ansi"),
                          TConstItem::Currency(12345),
                          TConstItem::Object(&widget),
                          TConstItem::Class(typeid(Widget)),
                          TConstItem::Interface(shared)};
  const TConstKind kinds[] = {ckInteger,   ckInteger,  ckInt64,       ckInt64,      ckBoolean,
                              ckChar,      ckWideChar, ckExtended,    ckExtended,   ckPChar,
                              ckPWideChar, ckString,   ckWideString,  ckPointer,    ckPointer,
                              ckPointer,   ckVariant,  ckShortString, ckAnsiString, ckCurrency,
                              ckObject,    ckClass,    ckInterface};
  ASSERT_EQ(items.Count(), std::size(kinds));
  for (size_t i = 0; i < items.Count(); ++i) EXPECT_EQ(items[i].Kind(), kinds[i]) << i;
  EXPECT_EQ(items[2].AsInt64(), 3);
  EXPECT_EQ(items[14].AsPointer(), &widget);
  // A ShortString keeps at most 255 of the 300 characters.
  EXPECT_EQ(items[17].AsShortString().size(), 255u);
  EXPECT_EQ(items[19].AsCurrency(), 12345);
  EXPECT_EQ(*items[21].AsClass(), typeid(Widget));
  // Count 2 is the local shared_ptr plus the reference held by the item.
  EXPECT_EQ(shared.use_count(), 2);  // the interface is held by a counted reference
  EXPECT_THROW(items[0].AsString(), Exception);
  // AsObject fails on a ckPointer item even though it points at the same widget.
  EXPECT_THROW(items[13].AsObject(), Exception);  // a pointer is not an object reference
}

TEST(ConstArrayTest, StringKindsAreDeepCopiesOwnedByTheList) {
  char buffer[] = "original";
  char16_t wideBuffer[] = u"original";
  TConstArray items{buffer, wideBuffer};
  // The copy is taken before the buffers change; afterwards both lists still read "original", at
  // addresses that differ from the buffer and from each other.
  TConstArray copy = items;
  std::strcpy(buffer, "changed!");
  wideBuffer[0] = u'X';
  for (const TConstArray* list : {&items, &copy}) {
    EXPECT_STREQ((*list)[0].AsPChar(), "original");
    EXPECT_NE((*list)[0].AsPChar(), buffer);
    EXPECT_EQ(std::u16string((*list)[1].AsPWideChar()), u"original");
  }
  EXPECT_NE(items[0].AsPChar(), copy[0].AsPChar());
  auto shared = std::make_shared<int>(1);
  TConstArray withInterface{TConstItem::Interface(shared)};
  // After Release the count is 0 and the shared_ptr is back to its single owner.
  withInterface.Release();  // frees every owned copy once
  EXPECT_EQ(withInterface.Count(), 0u);
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace tunesorter
