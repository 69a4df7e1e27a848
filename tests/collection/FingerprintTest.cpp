// The fingerprint of a file: known texts computed outside this program, the word-at-a-time block
// sum against a plain byte sum, and files that cannot give one.
#include "collection/FileFingerprint.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>

#include "CollectionFixtures.h"
#include "collection/MP3Tag.h"
#include "platform/FileWalk.h"

namespace tunesorter {
namespace {

using testing::WriteBytes;

// ASize bytes of a pattern that repeats neither with the block size nor with 256.
std::string Pattern(size_t ASize) {
  std::string bytes(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
  return bytes;
}

TEST(FingerprintTest, KnownFingerprints) {
  // Expected texts computed with Python's hashlib over the same bytes, modelling the one buffer.
  struct Case {
    size_t Size;
    const char* Why;
    const char* Expected;
  };
  const Case cases[] = {
      {100001, "middle block at 50000 (50000.5 rounded to even)",
       "219ebcfb2cc0664c8dc209aba9d1f330f8e444988f395afcaca447cb2a0274fc|2048243|2047894|2048094"},
      {100003, "middle block at 50002 (50001.5 rounded to even)",
       "219ebcfb2cc0664c8dc209aba9d1f330f8e444988f395afcaca447cb2a0274fc|2048243|2047900|2048100"},
      {20000, "middle read short: the buffer keeps the tail of the first block",
       "219ebcfb2cc0664c8dc209aba9d1f330f8e444988f395afcaca447cb2a0274fc|2048243|2048509|2047796"},
      {1000, "under one block: zero-filled buffer, last block read from 0",
       "557a0d461baa2b2c24a7b8bf35cb30016e7044666719436f38a03d7e84238259|124774|124796|124774"},
      {0, "empty file",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855|0|0|0"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.path().toStdString() + "/f" + std::to_string(c.Size) + ".mp3";
    WriteBytes(path, Pattern(c.Size));
    EXPECT_EQ(GetFileFingerprint(path), c.Expected) << c.Why;
    // The play list's recorded size gives the same text while the file still has it.
    EXPECT_EQ(GetFileFingerprint(path, static_cast<int32_t>(c.Size), nullptr), c.Expected);
  }
}

TEST(FingerprintTest, BlockSumEqualsTheByteSumAtEveryLengthAndAlignment) {
  std::mt19937 random(17);
  std::vector<unsigned char> bytes(kFingerprintBlockSize + 16);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  const auto plain = [&](size_t AStart, size_t ALength) {
    return std::accumulate(bytes.begin() + AStart, bytes.begin() + AStart + ALength, uint64_t{0});
  };
  for (size_t start : {0u, 1u, 3u, 7u})
    for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{1023},
                          size_t{1024}, size_t{1025}, kFingerprintBlockSize})
      EXPECT_EQ(BlockSum(bytes.data() + start, length), plain(start, length))
          << start << " " << length;
  // All bytes 255: the largest sum, where a lane that overflowed would show.
  std::vector<unsigned char> full(kFingerprintBlockSize, 0xFF);
  EXPECT_EQ(BlockSum(full.data(), full.size()), 255u * kFingerprintBlockSize);
}

TEST(FingerprintTest, FileThatCannotGiveAFingerprintGetsAnEmptyOne) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  const std::string path = root + "/a.mp3";
  WriteBytes(path, Pattern(50000));
  const std::string whole = GetFileFingerprint(path, 50000, nullptr);
  ASSERT_FALSE(whole.empty());

  // Vanished since the scan.
  EXPECT_EQ(GetFileFingerprint(root + "/gone.mp3", 50000, nullptr), "");
  // Shrunk (or grown) since the scan: not the file the play list describes.
  EXPECT_EQ(GetFileFingerprint(path, 60000, nullptr), "");
  std::filesystem::resize_file(path, 30000);
  EXPECT_EQ(GetFileFingerprint(path, 50000, nullptr), "");
  // A folder is no file to read.
  EXPECT_EQ(GetFileFingerprint(root, kUnreadFileSize, nullptr), "");
}

TEST(FingerprintTest, FileLockedByAnotherHolderGetsAnEmptyFingerprint) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/locked.mp3";
  const std::string other = dir.path().toStdString() + "/free.mp3";
  WriteBytes(path, Pattern(5000));
  WriteBytes(other, Pattern(5000));
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_SH), 0);
  const InUseSnapshot inUse;
  EXPECT_EQ(GetFileFingerprint(path, 5000, &inUse), "");
  EXPECT_EQ(GetFileFingerprint(other, 5000, &inUse), GetFileFingerprint(other));
  close(fd);
  const InUseSnapshot released;
  EXPECT_EQ(GetFileFingerprint(path, 5000, &released), GetFileFingerprint(other));
}

}  // namespace
}  // namespace tunesorter
