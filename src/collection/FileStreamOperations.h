#pragma once
// TFileStreamOperations: typed reads and writes of the play list file's fields on a stream.
// Numbers are little-endian; a string is a 16-bit count of UTF-16 code units followed by the
// code units (UTF-16LE), without a terminator.
//
// The play list file is read whole into a ByteStream and written from one, so that it is
// replaced in one step (see platform/AtomicFile.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace tunesorter {

// A stream of bytes held in memory: written and owned, or a read-only view of bytes that
// outlive it. Writing to a view is an error. Not thread-safe.
class ByteStream {
 public:
  ByteStream() = default;
  explicit ByteStream(std::string_view AView) : fView(AView), fReadOnly(true) {}
  // A view of a temporary would dangle.
  explicit ByteStream(std::string&&) = delete;

  int64_t Size() const { return static_cast<int64_t>(fView.size()); }
  int64_t Position() const { return fPosition; }
  // False when APosition lies outside 0..Size.
  bool Seek(int64_t APosition);
  // Reads exactly ALength bytes; false (position unchanged) when fewer are left.
  bool Read(void* ABuffer, size_t ALength);
  // Writes at the position, overwriting or extending; false on a read-only view.
  bool Write(const void* ABuffer, size_t ALength);
  void Reserve(size_t ASize) { fData.reserve(ASize); }
  std::string_view Data() const { return fView; }
  // Hands over the written bytes and empties the stream.
  std::string TakeData();

 private:
  std::string fData;
  std::string_view fView;
  int64_t fPosition = 0;
  bool fReadOnly = false;
};

class TFileStreamOperations {
 public:
  // The longest string a field can hold; a longer one is written cut to this length, so that
  // its count always matches the code units that follow.
  static constexpr size_t kMaxStringLength = 0xFFFF;

  // Write the value at the current position; the position afterwards, or -1 on an error.
  static int64_t Write(ByteStream& AStream, const std::u16string& AValue);
  static int64_t Write(ByteStream& AStream, uint8_t AValue);
  static int64_t Write(ByteStream& AStream, int32_t AValue);
  static int64_t Write(ByteStream& AStream, double AValue);

  // Read the value at APosition; the position afterwards, or -1 when the stream ends before the
  // value does (AValue is then unchanged).
  static int64_t Read(ByteStream& AStream, int64_t APosition, std::u16string& AValue);
  static int64_t Read(ByteStream& AStream, int64_t APosition, uint8_t& AValue);
  static int64_t Read(ByteStream& AStream, int64_t APosition, int32_t& AValue);
  static int64_t Read(ByteStream& AStream, int64_t APosition, double& AValue);
};

}  // namespace tunesorter
