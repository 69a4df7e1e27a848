#pragma once
// TTransportContainer: the message body of the remote-control protocol, an append-only
// sequence of typed items read back by position.
//
// Each item is a tag byte, a 16-bit little-endian length (the number of UTF-16 code units of a
// string, 0 for every other item) and the little-endian payload:
//   tag 0 string (2 x length bytes), 1 reserved (2 bytes), 2 word (2), 3 integer (4),
//   4 int64 (8), 5 byte (1), 6 variant (24), 7 single (4).
// There is no header, count or checksum: both sides agree on the items of each message.
//
// Readers do not compare the stored tag with the type they read. Every failure to locate or
// read an item (an undefined tag on the way, an index or payload past the end of the data)
// raises EAssertionFailed "Wrong type mapping" from "TransportContainerUnit"; a failure to
// write raises Exception "Error while writing stream".
//
// Threading: one thread at a time; no lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Variant.h"

namespace tunesorter {

enum TTransportItemType : uint8_t {
  titString = 0,
  titReserved = 1,
  titWord = 2,
  titInteger = 3,
  titInt64 = 4,
  titByte = 5,
  titVariant = 6,
  titSingle = 7,
};

class TTransportContainer {
 public:
  static constexpr const char* kUnitName = "TransportContainerUnit";
  static constexpr std::size_t kHeaderSize = 3;
  static constexpr std::size_t kVariantSize = 24;

  TTransportContainer() = default;

  // Strings travel as UTF-16; the std::string forms take and give UTF-8. A string longer than
  // 65535 code units keeps only its first (length modulo 65536) code units.
  void WriteAsString(std::u16string_view AString);
  void WriteAsString(std::string_view AString);
  void WriteAsWord(uint16_t AWord);
  void WriteAsInteger(int32_t AInteger);
  void WriteAsInt64(int64_t AInt64);
  void WriteAsByte(uint8_t AByte);
  // A variant of a number, a boolean, a date-time, empty or null; a text or a pointer cannot
  // travel ("Error while writing stream").
  void WriteAsVariant(const TVariant& AVariant);
  void WriteAsSingle(float ASingle);

  std::u16string ReadAsWideString(uint16_t AIndex) const;
  std::string ReadAsString(uint16_t AIndex) const;
  uint16_t ReadAsWord(uint16_t AIndex) const;
  int32_t ReadAsInteger(uint16_t AIndex) const;
  int64_t ReadAsInt64(uint16_t AIndex) const;
  uint8_t ReadAsByte(uint16_t AIndex) const;
  TVariant ReadAsVariant(uint16_t AIndex) const;
  float ReadAsSingle(uint16_t AIndex) const;

  // The offset at which item AIndex starts.
  std::size_t Locate(uint16_t AIndex) const;

  // The container's bytes; filling replaces them with a received block.
  const std::vector<uint8_t>& Data() const { return fData; }
  std::size_t Size() const { return fData.size(); }
  void Assign(const uint8_t* AData, std::size_t ASize);

 private:
  void WriteHeader(TTransportItemType ATag, uint16_t ALength);
  template <class T>
  void WriteLittleEndian(T AValue);
  // The ASize payload bytes of item AIndex (past its header).
  const uint8_t* Payload(uint16_t AIndex, std::size_t ASize) const;
  template <class T>
  T ReadLittleEndian(uint16_t AIndex) const;

  std::vector<uint8_t> fData;
};

}  // namespace tunesorter
