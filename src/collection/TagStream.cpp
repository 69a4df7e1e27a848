/*
 * Serves the tag library's reads from a file that is already open, cutting each read to the bytes
 * left both in the file and in the read budget; writes are ignored.
 */
#include "collection/TagStream.h"

#include <algorithm>

namespace tunesorter {

TTagStream::TTagStream(const ReadOnlyFile& AFile, uint64_t ASize, const std::string& AName,
                       uint64_t ABudget)
    : fFile(AFile), fSize(ASize), fName(AName), fBudget(ABudget) {}

TagLib::FileName TTagStream::name() const {
  return fName.c_str();
}

TagLib::ByteVector TTagStream::readBlock(unsigned long ALength) {
  const uint64_t left = fPosition < fSize ? fSize - fPosition : 0;
  // Example: with a budget of 262144, 260000 bytes read so far and 65536 asked for, 2144 bytes are
  // read. A position past the end gives 0 and an empty block.
  const uint64_t length = std::min<uint64_t>({ALength, left, fBudget - fRead});
  if (length == 0) return {};
  TagLib::ByteVector data(static_cast<unsigned int>(length), '\0');
  const int64_t got = fFile.ReadAt(fPosition, data.data(), static_cast<size_t>(length));
  if (got <= 0) return {};
  data.resize(static_cast<unsigned int>(got));
  fPosition += static_cast<uint64_t>(got);
  fRead += static_cast<uint64_t>(got);
  return data;
}

void TTagStream::seek(long AOffset, Position APosition) {
  int64_t base = 0;
  if (APosition == Current) base = static_cast<int64_t>(fPosition);
  if (APosition == End) base = static_cast<int64_t>(fSize);
  const int64_t target = base + AOffset;
  // A target before the start clamps to 0; a target past the end is kept, and later reads there
  // return nothing.
  fPosition = target < 0 ? 0 : static_cast<uint64_t>(target);
}

}  // namespace tunesorter
