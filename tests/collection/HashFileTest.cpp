// The fingerprint cache file: its bytes for known records, and damaged or cut files losing only
// the damaged records.
#include "collection/HashFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace tunesorter {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

const std::string kHashA =
    "219ebcfb2cc0664c8dc209aba9d1f330f8e444988f395afcaca447cb2a0274fc|2048243|2047894|2048094";
const std::string kHashB =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855|0|0|0";

// Entry sets only the fields a record stores, plus a Title and LastAccessed that KnownBytes shows
// never reach the bytes.
TMP3Tag Entry(const std::string& AName, int32_t ASize, double ACreation, double AWritten,
              const std::string& AHash) {
  TMP3Tag entry;
  entry.FileName = AName;
  entry.FileSize = ASize;
  entry.CreationTime = ACreation;
  entry.LastWritten = AWritten;
  entry.Hash = AHash;
  entry.Title = "not stored";
  entry.LastAccessed = 99.0;
  return entry;
}

// Utf16 turns each ASCII character into its UTF-16 little-endian form by adding a zero high byte,
// so "0|1" gives six bytes; it holds only for ASCII input.
std::string Utf16(const std::string& AAscii) {
  std::string bytes;
  for (char c : AAscii) bytes += std::string{c, '\0'};
  return bytes;
}

TEST(HashFileTest, KnownBytes) {
  const std::vector<TMP3Tag> entries = {Entry("/m/a.mp3", 0x01020304, 1.5, -2.25, "0|1"),
                                        Entry("/m/\xC3\xA9.wav", -1, 0.0, 0.0, "")};
  // Each record is a 16-bit little-endian count of UTF-16 units, the name in UTF-16LE, a 32-bit
  // little-endian size, the two times as little-endian doubles, then a count and the fingerprint
  // the same way; "/m/a.mp3" has 8 units, so it starts "\x08\x00", and 0x01020304 is written 04 03
  // 02 01.
  const std::string expected =
      std::string("\x08\x00", 2) + Utf16("/m/a.mp3") + "\x04\x03\x02\x01" +
      std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8) +  // 1.5
      std::string("\x00\x00\x00\x00\x00\x00\x02\xC0", 8) +  // -2.25
      std::string("\x03\x00", 2) + Utf16("0|1") +
      // The second record: a name beyond ASCII ("é" is U+00E9), size -1, times 0, no hash.
      std::string("\x08\x00", 2) + Utf16("/m/") + std::string("\xE9\x00", 2) + Utf16(".wav") +
      "\xFF\xFF\xFF\xFF" + std::string(16, '\0') + std::string("\x00\x00", 2);
  EXPECT_EQ(EncodeHashFile(entries), expected);
}

TEST(HashFileTest, RecordsReadBackAsWritten) {
  const std::vector<TMP3Tag> entries = {Entry("/m/a.mp3", 1234, 45000.25, 45001.5, kHashA),
                                        Entry("/m/b c/\xC3\xA9.flac", -5, -1.0, 0.0, ""),
                                        Entry("/m/z.wma", 0, 1e-9, 3.0, kHashB)};
  std::vector<THashRecord> records;
  EXPECT_TRUE(DecodeHashFile(EncodeHashFile(entries), records));
  ASSERT_EQ(records.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(records[i].FileName, entries[i].FileName);
    EXPECT_EQ(records[i].FileSize, entries[i].FileSize);
    // Comparing the bit patterns shows the times come back exactly, down to values such as 1e-9
    // and -1.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(records[i].CreationTime),
              std::bit_cast<uint64_t>(entries[i].CreationTime));
    EXPECT_EQ(std::bit_cast<uint64_t>(records[i].LastWritten),
              std::bit_cast<uint64_t>(entries[i].LastWritten));
    EXPECT_EQ(records[i].Hash, entries[i].Hash);
  }
}

TEST(HashFileTest, DamageCostsOnlyTheDamagedRecords) {
  const std::vector<TMP3Tag> entries = {Entry("/m/one.mp3", 10, 1.0, 2.0, kHashA),
                                        Entry("/m/two.mp3", 20, 1.0, 2.0, kHashB),
                                        Entry("/m/three.mp3", 30, 1.0, 2.0, kHashA)};
  const std::string good = EncodeHashFile(entries);
  // second and third are the byte offsets where the second and third records start, taken from
  // encodings of the shorter lists.
  const size_t second = EncodeHashFile({entries[0]}).size();
  const size_t third = EncodeHashFile({entries[0], entries[1]}).size();
  struct Case {
    const char* What;
    std::string Data;
    std::vector<std::string> Names;
  };
  std::vector<Case> cases;
  {
    std::string data = good;
    // 0x7F in the low byte makes the count 127 units, far past the record, so the reader must find
    // the third record again without it.
    data[second] = '\x7F';  // the second name's count far too long
    cases.push_back({"count of a name", data, {"/m/one.mp3", "/m/three.mp3"}});
  }
  {
    std::string data = good;
    data[second] = '\x02';  // the second name's count too short
    cases.push_back({"short count of a name", data, {"/m/one.mp3", "/m/three.mp3"}});
  }
  {
    std::string data = good;
    // Ten bytes before the third record is five UTF-16 units from the end of kHashB, its first sum
    // digit, so "|0|0|0" becomes "|X|0|0".
    data[third - 10] = 'X';  // inside the second fingerprint: not of its form
    cases.push_back({"fingerprint text", data, {"/m/one.mp3", "/m/three.mp3"}});
  }
  {
    std::string data = good;
    // Six bytes in is past the count and two name units; removing an odd five bytes also puts the
    // rest of the file out of step with the 16-bit units.
    data.erase(second + 6, 5);  // bytes lost inside the second record
    cases.push_back({"bytes lost", data, {"/m/one.mp3", "/m/three.mp3"}});
  }
  cases.push_back({"cut inside the last record", good.substr(0, good.size() - 3),
                   {"/m/one.mp3", "/m/two.mp3"}});
  // Three leading bytes lose no record, yet the decode still reports damage.
  cases.push_back({"garbage before the first record", "\x01\x02\x03" + good,
                   {"/m/one.mp3", "/m/two.mp3", "/m/three.mp3"}});
  for (const Case& c : cases) {
    std::vector<THashRecord> records;
    // A false result still leaves every record that could be read whole.
    EXPECT_FALSE(DecodeHashFile(c.Data, records)) << c.What;
    // The records of the files, each whole; the damage may leave a record that names none of
    // them (it matches no play list entry).
    std::vector<std::string> names;
    for (const THashRecord& record : records) {
      const auto entry = std::find_if(entries.begin(), entries.end(), [&](const TMP3Tag& AEntry) {
        return AEntry.FileName == record.FileName;
      });
      // Records whose names match no entry are skipped, since damage may produce one.
      if (entry == entries.end()) continue;
      names.push_back(record.FileName);
      EXPECT_EQ(record.Hash, entry->Hash) << c.What;
      EXPECT_EQ(record.FileSize, entry->FileSize) << c.What;
    }
    EXPECT_EQ(names, c.Names) << c.What;
  }
}

// A fingerprint text is 64 lower-case hex digits and three decimal sums with no leading zero;
// 4177920 (255 × 16384) is accepted, ten times it is not.
TEST(HashFileTest, FingerprintForm) {
  const std::string digest(64, 'a');
  struct Case {
    std::string Text;
    bool Valid;
  };
  const Case cases[] = {
      {kHashA, true},
      {kHashB, true},
      {digest + "|4177920|0|1", true},
      {digest + "|01|0|1", false},        // leading zero
      {digest + "|41779200|0|1", false},  // more than a block of 255s
      {digest + "|1|2", false},
      {digest + "|1|2|3|", false},
      {digest.substr(1) + "A|1|2|3", false},  // upper-case digit
      {digest + "|1||3", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFingerprintText(c.Text), c.Valid) << c.Text;
}

}  // namespace
}  // namespace tunesorter
