#include "collection/FileFingerprint.h"

#include <algorithm>
#include <cstring>

#include "collection/MP3Tag.h"
#include "platform/Digest.h"
#include "platform/FileSystem.h"
#include "platform/FileWalk.h"

namespace tunesorter {
namespace {

// Bytes summed per pass of the word loop: each 16-bit lane of the two accumulators takes at most
// two bytes per word, so 128 words (2 x 128 x 255 = 65,280) cannot overflow a lane.
constexpr size_t kWordsPerPass = 128;
constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;

// The sum of the four 16-bit lanes of AValue.
uint64_t LaneSum(uint64_t AValue) {
  return (AValue & 0xFFFF) + ((AValue >> 16) & 0xFFFF) + ((AValue >> 32) & 0xFFFF) + (AValue >> 48);
}

// Half of ASize rounded to the nearest integer, halves to the even neighbour.
uint64_t HalfRoundedToEven(uint64_t ASize) {
  const uint64_t half = ASize / 2;
  return (ASize % 2 == 1 && half % 2 == 1) ? half + 1 : half;
}

}  // namespace

uint64_t BlockSum(const unsigned char* AData, size_t ASize) {
  uint64_t total = 0;
  size_t i = 0;
  while (ASize - i >= sizeof(uint64_t)) {
    const size_t words = std::min(kWordsPerPass, (ASize - i) / sizeof(uint64_t));
    uint64_t even = 0;
    uint64_t odd = 0;
    for (size_t w = 0; w < words; ++w, i += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, AData + i, sizeof word);
      even += word & kLowBytes;
      odd += (word >> 8) & kLowBytes;
    }
    total += LaneSum(even) + LaneSum(odd);
  }
  for (; i < ASize; ++i) total += AData[i];
  return total;
}

std::string GetFileFingerprint(const std::string& AFileName) {
  return GetFileFingerprint(AFileName, kUnreadFileSize, nullptr);
}

std::string GetFileFingerprint(const std::string& AFileName, int32_t AScannedSize,
                               const InUseSnapshot* AInUse) {
  ReadOnlyFile file;
  uint64_t size = 0;
  if (!file.Open(AFileName) || !file.Size(size)) return {};
  if (AScannedSize != kUnreadFileSize &&
      static_cast<int32_t>(static_cast<uint32_t>(size)) != AScannedSize)
    return {};
  if (AInUse && AInUse->IsLocked(file)) return {};

  alignas(uint64_t) unsigned char buffer[kFingerprintBlockSize] = {};
  // Reads the block at APosition as far as the file reaches; false when the file ends sooner
  // than its size said (it shrank meanwhile) or the read fails.
  int64_t read = 0;
  const auto readBlock = [&](uint64_t APosition) {
    const uint64_t wanted =
        APosition < size ? std::min<uint64_t>(kFingerprintBlockSize, size - APosition) : 0;
    read = file.ReadAt(APosition, buffer, static_cast<size_t>(wanted));
    return read == static_cast<int64_t>(wanted);
  };

  // The first block serves both the digest and the first sum: reading it twice gives the same
  // bytes.
  if (!readBlock(0)) return {};
  std::string text = Sha256Hex(buffer, static_cast<size_t>(read));
  const uint64_t first = BlockSum(buffer, sizeof buffer);
  if (!readBlock(HalfRoundedToEven(size))) return {};
  const uint64_t middle = BlockSum(buffer, sizeof buffer);
  if (!readBlock(size > kFingerprintBlockSize ? size - kFingerprintBlockSize : 0)) return {};
  const uint64_t last = BlockSum(buffer, sizeof buffer);
  text += '|';
  text += std::to_string(first);
  text += '|';
  text += std::to_string(middle);
  text += '|';
  text += std::to_string(last);
  return text;
}

}  // namespace tunesorter
