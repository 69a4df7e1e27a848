/*
 * Checks the byte layout of a transport container. In every expected byte sequence an item is a
 * one-byte tag, then a two-byte little-endian length (the UTF-16 unit count for strings, zero for
 * the other types), then a little-endian payload. Writers append items in order. Readers and
 * Locate take an item's index and reach its offset past the earlier items. The later tests cover
 * reads that ignore the tag, string lengths that overflow the field, fixed-size variants, variants
 * that cannot be written, and bytes that cannot be read, which raise an assertion failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "remote/TransportContainer.h"

// GCC 12 with AddressSanitizer reports the std::string alternative of a TVariant that holds a
// number as "may be used uninitialized" where these tests build variants inline; it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tunesorter {
namespace {

using Bytes = std::vector<uint8_t>;

// Each case is applied to a fresh, empty container, so Expected is the exact encoding of one item,
// header included.
struct WriteCase {
  const char* Name;
  std::function<void(TTransportContainer&)> Write;
  Bytes Expected;
};

TEST(TransportContainerTest, ItemsHaveTheirKnownBytes) {
  // Payloads are little-endian: word 0x1234 is stored as 34 12, int64 -2 as FE then seven FF, and
  // single 1.0 as its IEEE bits 00 00 80 3F. Strings go in as UTF-8 and are stored as UTF-16LE, so
  // "A" becomes 41 00.
  const WriteCase cases[] = {
      {"integer 1", [](auto& c) { c.WriteAsInteger(1); }, {0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {"integer -1", [](auto& c) { c.WriteAsInteger(-1); }, {0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"string Ask", [](auto& c) { c.WriteAsString(std::string("Ask")); },
       {0x00, 0x03, 0x00, 0x41, 0x00, 0x73, 0x00, 0x6B, 0x00}},
      {"byte 2", [](auto& c) { c.WriteAsByte(2); }, {0x05, 0x00, 0x00, 0x02}},
      {"word 0x1234", [](auto& c) { c.WriteAsWord(0x1234); }, {0x02, 0x00, 0x00, 0x34, 0x12}},
      {"int64 -2", [](auto& c) { c.WriteAsInt64(-2); },
       {0x04, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"single 1.0", [](auto& c) { c.WriteAsSingle(1.0f); }, {0x07, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}},
      {"empty string", [](auto& c) { c.WriteAsString(std::string()); }, {0x00, 0x00, 0x00}},
      // A character beyond the basic plane takes two code units.
      {"string with a surrogate pair", [](auto& c) { c.WriteAsString(std::string("\xF0\x9F\x8E\xB5")); },
       {0x00, 0x02, 0x00, 0x3C, 0xD8, 0xB5, 0xDF}},
  };
  for (const WriteCase& item : cases) {
    TTransportContainer container;
    item.Write(container);
    EXPECT_EQ(container.Data(), item.Expected) << item.Name;
  }
}

// Mixes every writer, including both variant and string overloads, so any wrong item size shifts
// every later index and breaks the reads after it.
TEST(TransportContainerTest, EveryTypeReadsBackAtItsPosition) {
  TTransportContainer c;
  c.WriteAsString(std::string("Dvořák – Largo.mp3"));
  c.WriteAsWord(65535);
  c.WriteAsInteger(-123456789);
  c.WriteAsInt64(-9000000000000000000);
  c.WriteAsByte(255);
  c.WriteAsVariant(TVariant(int32_t{-7}));
  c.WriteAsSingle(0.7f);
  c.WriteAsVariant(TVariant(2.5));
  c.WriteAsString(std::u16string(u""));
  c.WriteAsInteger(42);
  EXPECT_EQ(c.ReadAsString(0), "Dvořák – Largo.mp3");
  EXPECT_EQ(c.ReadAsWord(1), 65535);
  EXPECT_EQ(c.ReadAsInteger(2), -123456789);
  EXPECT_EQ(c.ReadAsInt64(3), -9000000000000000000);
  EXPECT_EQ(c.ReadAsByte(4), 255);
  EXPECT_EQ(c.ReadAsVariant(5), TVariant(int32_t{-7}));
  EXPECT_EQ(c.ReadAsSingle(6), 0.7f);
  EXPECT_EQ(c.ReadAsVariant(7), TVariant(2.5));
  EXPECT_EQ(c.ReadAsString(8), "");
  EXPECT_EQ(c.ReadAsInteger(9), 42);
}

TEST(TransportContainerTest, AnEmptyStringTakesOnlyItsHeader) {
  TTransportContainer c;
  c.WriteAsInteger(7);
  c.WriteAsString(std::string());
  c.WriteAsByte(3);
  // The integer takes 3 + 4 = 7 bytes and the empty string only its 3-byte header, so the byte
  // item starts at 7 + 3 = 10.
  EXPECT_EQ(c.Locate(2), 10u);
  EXPECT_EQ(c.ReadAsByte(2), 3);
}

TEST(TransportContainerTest, AnIntegerAfterAThreeUnitStringStartsAtOffsetNine) {
  TTransportContainer c;
  c.WriteAsString(std::string("abc"));
  c.WriteAsInteger(5);
  // Three UTF-16 units are 6 payload bytes after the 3-byte header: 3 + 6 = 9.
  EXPECT_EQ(c.Locate(1), 9u);
  EXPECT_EQ(c.ReadAsInteger(1), 5);
}

TEST(TransportContainerTest, ReadersDoNotCheckTheStoredType) {
  TTransportContainer c;
  c.WriteAsString(std::string("Ask"));
  // The first four payload bytes: 41 00 73 00.
  EXPECT_EQ(c.ReadAsInteger(0), 0x00730041);
  EXPECT_EQ(c.ReadAsByte(0), 0x41);
}

TEST(TransportContainerTest, AStringLongerThanTheLengthFieldKeepsItsLengthModulo65536) {
  TTransportContainer c;
  c.WriteAsString(std::u16string(65536 + 2, u'x'));
  c.WriteAsInteger(9);
  // 65538 units leave 2 in the 16-bit length field, and only those 2 units (4 bytes) are stored.
  // With the 7-byte integer the total is 3 + 4 + 7 = 14, and index 1 is still found.
  EXPECT_EQ(c.Size(), 3u + 4u + 7u);
  EXPECT_EQ(c.ReadAsString(0), "xx");
  EXPECT_EQ(c.ReadAsInteger(1), 9);
}

TEST(TransportContainerTest, VariantsOfEachKindRoundTrip) {
  const TVariant values[] = {TVariant(),         TVariant::Null(),          TVariant(true),
                             TVariant(false),    TVariant(int16_t{-300}),   TVariant(uint8_t{200}),
                             TVariant(int8_t{-5}), TVariant(uint16_t{60000}), TVariant(uint32_t{4000000000u}),
                             TVariant(int64_t{-1} << 40), TVariant(uint64_t{1} << 63), TVariant(1.5f),
                             TVariant::DateTime(45000.25)};
  for (const TVariant& value : values) {
    TTransportContainer c;
    c.WriteAsVariant(value);
    // Every variant kind, even empty or null, takes the same 24-byte payload after its header.
    EXPECT_EQ(c.Size(), 3u + 24u);
    EXPECT_EQ(c.ReadAsVariant(0), value) << "type " << value.VType();
  }
}

TEST(TransportContainerTest, TextAndPointerVariantsCannotBeWritten) {
  int target = 0;
  for (const TVariant& value : {TVariant("text"), TVariant::Pointer(&target)}) {
    TTransportContainer c;
    try {
      c.WriteAsVariant(value);
      ADD_FAILURE() << "written: type " << value.VType();
    } catch (const Exception& AError) {
      // A failed variant write throws the generic stream error and must not leave a partial header
      // behind.
      EXPECT_STREQ(AError.what(), "Error while writing stream");
    }
    EXPECT_EQ(c.Size(), 0u) << "nothing of the item is left";
  }
}

// Reading that cannot locate or complete its item fails with "Wrong type mapping".
TEST(TransportContainerTest, UnreadableItemsFailWithWrongTypeMapping) {
  struct Case {
    const char* Name;
    Bytes Data;
    std::function<void(const TTransportContainer&)> Read;
  };
  // Each case fails a different bound. A 5-byte integer item needs 7 bytes. A length of 0x10 units
  // needs 32 payload bytes but has 2. Two bytes cannot hold the 3-byte header. Variant type 0xEEEE
  // is not known.
  const Case cases[] = {
      {"undefined tag 9 passed on the way", {0x09, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0, 0, 0},
       [](const auto& c) { c.ReadAsInteger(1); }},
      {"index past the last item", {0x05, 0x00, 0x00, 0x01}, [](const auto& c) { c.ReadAsByte(2); }},
      {"integer cut short", {0x03, 0x00, 0x00, 0x01, 0x00}, [](const auto& c) { c.ReadAsInteger(0); }},
      {"string longer than the data", {0x00, 0x10, 0x00, 0x41, 0x00}, [](const auto& c) { c.ReadAsString(0); }},
      {"length field cut short", {0x05, 0x00}, [](const auto& c) { c.ReadAsByte(0); }},
      {"empty container", {}, [](const auto& c) { c.ReadAsInteger(0); }},
      {"variant of an unknown type", Bytes{0x06, 0x00, 0x00, 0xEE, 0xEE, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       [](const auto& c) { c.ReadAsVariant(0); }},
  };
  for (const Case& item : cases) {
    TTransportContainer c;
    // Assign loads raw bytes without checking them, so the fault is met only when reading.
    c.Assign(item.Data.data(), item.Data.size());
    try {
      item.Read(c);
      ADD_FAILURE() << item.Name << ": read without error";
    } catch (const EAssertionFailed& AError) {
      // UnitName is checked as well, so that a failure raised from another part of the program
      // does not pass the test.
      EXPECT_EQ(AError.Message(), "Wrong type mapping") << item.Name;
      EXPECT_EQ(AError.UnitName(), "TransportContainerUnit") << item.Name;
    }
  }
}

TEST(TransportContainerTest, WritingAppendsAfterReceivedBytes) {
  const Bytes received{0x05, 0x00, 0x00, 0x07};
  TTransportContainer c;
  c.Assign(received.data(), received.size());
  EXPECT_EQ(c.ReadAsByte(0), 7);
  c.WriteAsInteger(1);
  EXPECT_EQ(c.ReadAsInteger(1), 1);
  // The received 4-byte item is kept and the 7-byte integer is appended after it, giving 11 bytes.
  EXPECT_EQ(c.Size(), 4u + 7u);
}

}  // namespace
}  // namespace tunesorter
