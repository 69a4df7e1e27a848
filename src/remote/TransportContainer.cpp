/*
 * Builds and parses the item stream held in fData. Each WriteAs method appends a three-byte header
 * through WriteHeader and then its little-endian payload. Each ReadAs method finds item AIndex by
 * walking the headers from the start with Locate, then takes its bytes through Payload. Fixed-size
 * items store 0 as their length and FixedPayloadSize supplies their size, so Locate can step over
 * any item. Reads go by position: nothing checks the stored tag against the requested type, only
 * that the bytes exist.
 */
#include "remote/TransportContainer.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "collection/Text.h"
#include "framework/Exceptions.h"

namespace tunesorter {

namespace {

constexpr const char* kWrongTypeMapping = "Wrong type mapping";
constexpr const char* kWriteError = "Error while writing stream";

// The payload size of an item whose length field is 0; kUndefinedTag for a tag that has none.
constexpr std::size_t kUndefinedTag = std::numeric_limits<std::size_t>::max();
// Gives the payload size for headers whose length is 0, so Locate can skip fixed items. A string
// with length 0 gets 0 here, so an empty string is just its 3-byte header. Any tag above 7 yields
// kUndefinedTag, which Locate treats as bad data.
std::size_t FixedPayloadSize(uint8_t ATag) {
  switch (ATag) {
    case titString: return 0;
    case titReserved: return 2;
    case titWord: return 2;
    case titInteger: return 4;
    case titInt64: return 8;
    case titByte: return 1;
    case titVariant: return TTransportContainer::kVariantSize;
    case titSingle: return 4;
    default: return kUndefinedTag;
  }
}

// The shared failure path for every read that cannot find or bound its item. It is noreturn, so a
// caller such as the default of ReadAsVariant needs no return value after it.
[[noreturn]] void WrongTypeMapping() {
  RaiseAssertion(kWrongTypeMapping, TTransportContainer::kUnitName);
}

// The variant record: the type code (2 bytes), 6 zero bytes, the value in the next 8 bytes
// (integers sign- or zero-extended to 64 bits, a single in its first 4), 8 zero bytes.
constexpr std::size_t kVariantValueOffset = 8;

}  // namespace

void TTransportContainer::Assign(const uint8_t* AData, std::size_t ASize) {
  fData.assign(AData, AData + ASize);
}

// The length goes low byte first: for a 300-unit string (0x012C) the three header bytes are 0,
// 0x2C, 0x01.
void TTransportContainer::WriteHeader(TTransportItemType ATag, uint16_t ALength) {
  fData.push_back(ATag);
  fData.push_back(static_cast<uint8_t>(ALength & 0xFF));
  fData.push_back(static_cast<uint8_t>(ALength >> 8));
}

template <class T>
void TTransportContainer::WriteLittleEndian(T AValue) {
  // Integers widen through the unsigned type of the same size, so a negative value is not
  // sign-extended, and only sizeof(T) bytes are emitted. A float goes through its bit pattern,
  // never a numeric conversion. Example: int32_t -2 becomes 0xFFFFFFFE and is written FE FF FF FF.
  uint64_t bits;
  if constexpr (std::is_same_v<T, float>)
    bits = std::bit_cast<uint32_t>(AValue);
  else
    bits = static_cast<std::make_unsigned_t<T>>(AValue);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    fData.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void TTransportContainer::WriteAsString(std::u16string_view AString) {
  try {
    // Masking keeps the header and the written units consistent. For 65537 units the length is 1
    // and exactly one unit follows, so Locate still steps correctly.
    const auto length = static_cast<uint16_t>(AString.size() & 0xFFFF);
    WriteHeader(titString, length);
    for (std::size_t i = 0; i < length; ++i) WriteLittleEndian<uint16_t>(AString[i]);
  } catch (const std::bad_alloc&) {
    // Growing fData can fail partway, and that allocation failure is rethrown as the container's
    // write error. Items appended before this call stay in fData.
    throw Exception(kWriteError);
  }
}

void TTransportContainer::WriteAsString(std::string_view AString) {
  // Converts to UTF-16 first, so the 65535 limit applies to the converted code units, not to the
  // UTF-8 bytes.
  WriteAsString(std::u16string_view(Utf8ToWide(AString)));
}

void TTransportContainer::WriteAsWord(uint16_t AWord) {
  WriteHeader(titWord, 0);
  WriteLittleEndian(AWord);
}

void TTransportContainer::WriteAsInteger(int32_t AInteger) {
  WriteHeader(titInteger, 0);
  WriteLittleEndian(AInteger);
}

void TTransportContainer::WriteAsInt64(int64_t AInt64) {
  WriteHeader(titInt64, 0);
  WriteLittleEndian(AInt64);
}

void TTransportContainer::WriteAsByte(uint8_t AByte) {
  WriteHeader(titByte, 0);
  fData.push_back(AByte);
}

void TTransportContainer::WriteAsSingle(float ASingle) {
  WriteHeader(titSingle, 0);
  WriteLittleEndian(ASingle);
}

void TTransportContainer::WriteAsVariant(const TVariant& AVariant) {
  // The record is built in a zeroed array, so the padding and any unused value bytes are 0 before
  // anything is appended.
  std::array<uint8_t, kVariantSize> record{};
  const uint16_t type = AVariant.VType();
  record[0] = static_cast<uint8_t>(type & 0xFF);
  record[1] = static_cast<uint8_t>(type >> 8);
  uint64_t value = 0;
  switch (type) {
    case varEmpty:
    case varNull: break;
    case varSingle:
      // A single is narrowed from the double and stored as its 4-byte pattern in the low half of
      // the value field.
      value = std::bit_cast<uint32_t>(static_cast<float>(AVariant.AsDouble()));
      break;
    case varDouble:
    case varDate: value = std::bit_cast<uint64_t>(AVariant.AsDouble()); break;
    // True is stored as 0xFFFF; the reader takes any nonzero low 16 bits as true.
    case varBoolean: value = AVariant.AsBoolean() ? 0xFFFF : 0; break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    // All integer kinds go through AsInt64, so a Smallint of -1 fills all 8 value bytes with 0xFF.
    // The reader's cast back to int16_t restores -1.
    case varUInt64: value = static_cast<uint64_t>(AVariant.AsInt64()); break;
    // Any other type throws before the header is appended, so fData is left unchanged.
    default: throw Exception(kWriteError);
  }
  for (std::size_t i = 0; i < 8; ++i)
    record[kVariantValueOffset + i] = static_cast<uint8_t>(value >> (8 * i));
  WriteHeader(titVariant, 0);
  fData.insert(fData.end(), record.begin(), record.end());
}

// Skips AIndex items from offset 0, so the cost grows with the index. Each step checks that a full
// header and then its payload fit in the remaining bytes, so offset never passes fData.size().
// Example: a word then a string; item 0 takes 3+2 bytes, so Locate(1) returns 5. One past the last
// item returns fData.size(), which Payload rejects.
std::size_t TTransportContainer::Locate(uint16_t AIndex) const {
  std::size_t offset = 0;
  for (uint16_t i = 0; i < AIndex; ++i) {
    if (fData.size() - offset < kHeaderSize) WrongTypeMapping();
    const uint8_t tag = fData[offset];
    const uint16_t length = static_cast<uint16_t>(fData[offset + 1] | (fData[offset + 2] << 8));
    // A nonzero length always means 2*length bytes, whatever the tag.
    const std::size_t payload = length != 0 ? 2u * length : FixedPayloadSize(tag);
    if (payload == kUndefinedTag || fData.size() - offset - kHeaderSize < payload)
      WrongTypeMapping();
    offset += kHeaderSize + payload;
  }
  return offset;
}

const uint8_t* TTransportContainer::Payload(uint16_t AIndex, std::size_t ASize) const {
  // The second test subtracts only after the first has made sure offset+kHeaderSize fits, so it
  // cannot wrap. ASize comes from the reader's type, not from the stored item.
  const std::size_t offset = Locate(AIndex);
  if (fData.size() < offset + kHeaderSize || fData.size() - offset - kHeaderSize < ASize)
    WrongTypeMapping();
  return fData.data() + offset + kHeaderSize;
}

template <class T>
T TTransportContainer::ReadLittleEndian(uint16_t AIndex) const {
  const uint8_t* payload = Payload(AIndex, sizeof(T));
  uint64_t bits = 0;
  // Assembles low byte first into 64 bits, then truncates to T. The floating branch reinterprets
  // only the low 32 bits, so it serves float.
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(payload[i]) << (8 * i);
  if constexpr (std::is_floating_point_v<T>) {
    return std::bit_cast<T>(static_cast<uint32_t>(bits));
  } else {
    return static_cast<T>(bits);
  }
}

std::u16string TTransportContainer::ReadAsWideString(uint16_t AIndex) const {
  const std::size_t offset = Locate(AIndex);
  if (fData.size() < offset + kHeaderSize) WrongTypeMapping();
  // The length comes from the item's own header. Payload then checks 2*length bytes from the same
  // offset, so Locate runs twice.
  const std::size_t length = fData[offset + 1] | (fData[offset + 2] << 8);
  const uint8_t* payload = Payload(AIndex, 2 * length);
  std::u16string result(length, u'\0');
  for (std::size_t i = 0; i < length; ++i)
    result[i] = static_cast<char16_t>(payload[2 * i] | (payload[2 * i + 1] << 8));
  return result;
}

std::string TTransportContainer::ReadAsString(uint16_t AIndex) const {
  return WideToUtf8(ReadAsWideString(AIndex));
}

uint16_t TTransportContainer::ReadAsWord(uint16_t AIndex) const {
  return ReadLittleEndian<uint16_t>(AIndex);
}

int32_t TTransportContainer::ReadAsInteger(uint16_t AIndex) const {
  // Reading as unsigned avoids shifting into a signed type. The cast then reinterprets, so FE FF
  // FF FF reads back as -2.
  return static_cast<int32_t>(ReadLittleEndian<uint32_t>(AIndex));
}

int64_t TTransportContainer::ReadAsInt64(uint16_t AIndex) const {
  return static_cast<int64_t>(ReadLittleEndian<uint64_t>(AIndex));
}

uint8_t TTransportContainer::ReadAsByte(uint16_t AIndex) const {
  return ReadLittleEndian<uint8_t>(AIndex);
}

float TTransportContainer::ReadAsSingle(uint16_t AIndex) const {
  return ReadLittleEndian<float>(AIndex);
}

TVariant TTransportContainer::ReadAsVariant(uint16_t AIndex) const {
  const uint8_t* record = Payload(AIndex, kVariantSize);
  const uint16_t type = static_cast<uint16_t>(record[0] | (record[1] << 8));
  uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value |= static_cast<uint64_t>(record[kVariantValueOffset + i]) << (8 * i);
  switch (type) {
    case varEmpty: return {};
    case varNull: return TVariant::Null();
    // A single sits in the low 32 bits; the zero upper bytes are dropped.
    case varSingle: return std::bit_cast<float>(static_cast<uint32_t>(value));
    case varDouble: return std::bit_cast<double>(value);
    case varDate: return TVariant::DateTime(std::bit_cast<double>(value));
    case varBoolean: return (value & 0xFFFF) != 0;
    // Each narrowing cast takes back exactly the low bytes that WriteAsVariant extended, so signed
    // values keep their sign.
    case varSmallint: return static_cast<int16_t>(value);
    case varInteger: return static_cast<int32_t>(value);
    case varShortInt: return static_cast<int8_t>(value);
    case varByte: return static_cast<uint8_t>(value);
    case varWord: return static_cast<uint16_t>(value);
    case varLongWord: return static_cast<uint32_t>(value);
    case varInt64: return static_cast<int64_t>(value);
    case varUInt64: return value;
    // An unknown type code raises the same read error as a missing item.
    default: WrongTypeMapping();
  }
}

}  // namespace tunesorter
