/*
 * Implements the in-memory ByteStream and the field codec that works on it. A ByteStream keeps
 * fView over its own fData when written, or over outside bytes when it is read-only. Every read
 * and write goes through fPosition, which Seek keeps within 0..Size. TFileStreamOperations encodes
 * each field little-endian through the two local templates. Each Read seeks to the position it is
 * given and returns the position after the value, so a caller passes that result on as the next
 * field's start.
 */
#include "collection/FileStreamOperations.h"

#include <bit>
#include <cstring>

namespace tunesorter {
namespace {

// Byte i holds bits 8i..8i+7, low byte first: the uint16_t 0x1234 is written as 34 12.
template <class T>
int64_t WriteLittleEndian(ByteStream& AStream, T AValue) {
  unsigned char bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(AValue >> (8 * i));
  return AStream.Write(bytes, sizeof bytes) ? AStream.Position() : -1;
}

// When fewer than sizeof(T) bytes remain, ByteStream::Read copies nothing, so AValue and the
// position stay untouched.
template <class T>
bool ReadLittleEndian(ByteStream& AStream, T& AValue) {
  unsigned char bytes[sizeof(T)];
  if (!AStream.Read(bytes, sizeof bytes)) return false;
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
  AValue = value;
  return true;
}

}  // namespace

bool ByteStream::Seek(int64_t APosition) {
  if (APosition < 0 || APosition > Size()) return false;
  fPosition = APosition;
  return true;
}

bool ByteStream::Read(void* ABuffer, size_t ALength) {
  // Seek and Write keep fPosition within 0..Size, so the difference is never negative.
  if (static_cast<uint64_t>(Size() - fPosition) < ALength) return false;
  std::memcpy(ABuffer, fView.data() + fPosition, ALength);
  fPosition += static_cast<int64_t>(ALength);
  return true;
}

bool ByteStream::Write(const void* ABuffer, size_t ALength) {
  if (fReadOnly) return false;
  const size_t position = static_cast<size_t>(fPosition);
  // A position inside the data (after a Seek) overwrites the bytes there and grows the data only
  // by the part that runs past its end.
  if (position == fData.size()) {
    fData.append(static_cast<const char*>(ABuffer), ALength);
  } else {
    if (position + ALength > fData.size()) fData.resize(position + ALength);
    std::memcpy(fData.data() + position, ABuffer, ALength);
  }
  // Appending or resizing can move fData's storage, so the view is pointed at it again after every
  // write.
  fView = fData;
  fPosition += static_cast<int64_t>(ALength);
  return true;
}

std::string ByteStream::TakeData() {
  std::string data = std::move(fData);
  fData.clear();
  fView = fData;
  fPosition = 0;
  return data;
}

int64_t TFileStreamOperations::Write(ByteStream& AStream, const std::u16string& AValue) {
  const size_t length = AValue.size() < kMaxStringLength ? AValue.size() : kMaxStringLength;
  if (WriteLittleEndian<uint16_t>(AStream, static_cast<uint16_t>(length)) < 0) return -1;
  // On a little-endian machine the code units in memory are already UTF-16LE and go out in one
  // copy; otherwise each unit is written byte by byte.
  if constexpr (std::endian::native == std::endian::little) {
    AStream.Write(AValue.data(), 2 * length);
  } else {
    for (size_t i = 0; i < length; ++i) WriteLittleEndian<uint16_t>(AStream, AValue[i]);
  }
  return AStream.Position();
}

int64_t TFileStreamOperations::Write(ByteStream& AStream, uint8_t AValue) {
  return WriteLittleEndian<uint8_t>(AStream, AValue);
}

int64_t TFileStreamOperations::Write(ByteStream& AStream, int32_t AValue) {
  // The unsigned cast keeps the two's complement bits and makes the shifts act on an unsigned
  // value: -1 is written as FF FF FF FF.
  return WriteLittleEndian<uint32_t>(AStream, static_cast<uint32_t>(AValue));
}

int64_t TFileStreamOperations::Write(ByteStream& AStream, double AValue) {
  return WriteLittleEndian<uint64_t>(AStream, std::bit_cast<uint64_t>(AValue));
}

int64_t TFileStreamOperations::Read(ByteStream& AStream, int64_t APosition,
                                    std::u16string& AValue) {
  if (!AStream.Seek(APosition)) return -1;
  uint16_t length = 0;
  if (!ReadLittleEndian(AStream, length)) return -1;
  // The whole text is checked before anything is allocated, so a count of 3 with fewer than 6
  // bytes left fails with AValue unchanged, and the reads below cannot fail.
  if (AStream.Size() - AStream.Position() < 2 * static_cast<int64_t>(length)) return -1;
  std::u16string value(length, u'\0');
  if constexpr (std::endian::native == std::endian::little) {
    AStream.Read(value.data(), 2 * static_cast<size_t>(length));
  } else {
    for (auto& unit : value) {
      uint16_t code = 0;
      ReadLittleEndian(AStream, code);
      unit = static_cast<char16_t>(code);
    }
  }
  AValue = std::move(value);
  return AStream.Position();
}

int64_t TFileStreamOperations::Read(ByteStream& AStream, int64_t APosition, uint8_t& AValue) {
  if (!AStream.Seek(APosition) || !ReadLittleEndian(AStream, AValue)) return -1;
  return AStream.Position();
}

int64_t TFileStreamOperations::Read(ByteStream& AStream, int64_t APosition, int32_t& AValue) {
  uint32_t value = 0;
  if (!AStream.Seek(APosition) || !ReadLittleEndian(AStream, value)) return -1;
  AValue = static_cast<int32_t>(value);
  return AStream.Position();
}

int64_t TFileStreamOperations::Read(ByteStream& AStream, int64_t APosition, double& AValue) {
  uint64_t value = 0;
  if (!AStream.Seek(APosition) || !ReadLittleEndian(AStream, value)) return -1;
  AValue = std::bit_cast<double>(value);
  return AStream.Position();
}

}  // namespace tunesorter
