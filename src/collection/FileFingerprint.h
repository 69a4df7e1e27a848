#pragma once
// The content fingerprint of a file, computed from samples of it: the SHA-256 digest of its
// first block as 64 lower-case hexadecimal digits, then "|" and the sums of three blocks read
// at the start, the middle and the end, in decimal ("<digest>|<first>|<middle>|<last>").
//
// All reads go into one buffer of kFingerprintBlockSize bytes, zero-filled before the first
// read; a block sum is the sum of every byte of that buffer after the block's read. So a read
// that returns fewer bytes (a file shorter than a block) leaves the rest of the buffer as the
// previous read left it. The middle block starts at half the size rounded to the nearest, halves
// to even; the last block at the size minus a block, or at 0 for a file shorter than a block.
// Only the bytes of the first read are digested.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tunesorter {

class InUseSnapshot;

inline constexpr size_t kFingerprintBlockSize = 16384;

// The sum of ASize bytes at AData taken as unsigned values. Reads a machine word at a time.
uint64_t BlockSum(const unsigned char* AData, size_t ASize);

// The fingerprint of AFileName; empty when it cannot be computed: the file cannot be opened or
// read, or it shrinks while it is read. Opens the file once. Thread-safe.
std::string GetFileFingerprint(const std::string& AFileName);

// The same for the file of a play list entry: empty also when the file's size (its low 32 bits)
// is not AScannedSize, the size the play list recorded (the file changed since it was scanned;
// kUnreadFileSize skips this test), and when AInUse is given and shows the file locked by
// another process.
std::string GetFileFingerprint(const std::string& AFileName, int32_t AScannedSize,
                               const InUseSnapshot* AInUse);

}  // namespace tunesorter
