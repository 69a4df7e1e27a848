#include "collection/PlayListFile.h"

#include <gtest/gtest.h>

#include "collection/Text.h"

namespace tunesorter {
namespace {

std::string Hex(const std::string& ABytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : ABytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TMP3Tag KnownEntry() {
  TMP3Tag entry;
  entry.FileName = "/m/a.mp3";
  entry.Title = "";  // empty: the count 0 alone
  entry.Artist =
      "\xe2\x82\xac"
      "b";  // the euro sign
  entry.Album = "";
  entry.Year = "1999";
  entry.Comment = "";
  entry.Track = 7;
  entry.Genre = 255;
  entry.Hash = "";
  entry.FileSize = -1;
  entry.CreationTime = 1.5;
  entry.LastAccessed = 0.0;
  entry.LastWritten = -1.25;
  return entry;
}

TEST(PlayListFileTest, KnownEntryIsWrittenByteForByte) {
  const std::string bytes = EncodePlayListFile({KnownEntry()});
  EXPECT_EQ(Hex(bytes),
            "0800"                              // FileName: 8 code units
            "2f006d002f0061002e006d0070003300"  // "/m/a.mp3"
            "0000"                              // Title: empty
            "0200"
            "ac206200"  // Artist: U+20AC "b"
            "0000"      // Album: empty
            "0400"
            "3100390039003900"    // Year "1999"
            "0000"                // Comment: empty
            "07"                  // Track
            "ff"                  // Genre
            "0000"                // Hash: empty
            "ffffffff"            // FileSize -1
            "000000000000f83f"    // CreationTime 1.5
            "0000000000000000"    // LastAccessed 0
            "000000000000f4bf");  // LastWritten -1.25
  // And those bytes, as any earlier writer of the format left them, read as the same entry.
  std::vector<TMP3Tag> read;
  EXPECT_TRUE(DecodePlayListFile(bytes, read, 10));
  EXPECT_EQ(read, std::vector<TMP3Tag>{KnownEntry()});
}

TEST(PlayListFileTest, RecordsReadBackEqual) {
  TMP3Tag second = KnownEntry();
  second.FileName = "/m/\xc3\xa9t\xc3\xa9/\xff\xfe odd.flac";  // UTF-8 and bytes that are not
  second.Title = "\xd0\x97\xd0\xb2\xd0\xb5\xd0\xb7\xd0\xb4\xd0\xb0";  // Cyrillic
  second.Artist = "\xe5\x9d\x82\xe6\x9c\xac \xf0\x9f\x98\x80";        // CJK, a surrogate pair
  second.Comment = "T\xc3\xa9l\xc3\xa9";
  second.Hash = std::string(64, 'a') + "|1|2|3";
  second.FileSize = 123456;
  second.CreationTime = 45352.51429;
  const std::vector<TMP3Tag> entries{KnownEntry(), second};
  std::vector<TMP3Tag> read;
  EXPECT_TRUE(DecodePlayListFile(EncodePlayListFile(entries), read, 65535));
  EXPECT_EQ(read, entries);
}

TEST(PlayListFileTest, RecordCutShortIsDroppedAndTheOnesBeforeItKept) {
  TMP3Tag a = KnownEntry(), b = KnownEntry(), c = KnownEntry();
  b.FileName = "/m/b.mp3";
  c.FileName = "/m/c.mp3";
  c.Title = "Title";
  const std::string whole = EncodePlayListFile({a, b, c});
  const size_t twoRecords = EncodePlayListFile({a, b}).size();
  // Every cut inside the third record, from its first byte to its last.
  for (size_t cut = twoRecords + 1; cut < whole.size(); ++cut) {
    std::vector<TMP3Tag> read;
    EXPECT_FALSE(DecodePlayListFile(whole.substr(0, cut), read, 65535)) << "cut at " << cut;
    ASSERT_EQ(read.size(), 2u) << "cut at " << cut;
    EXPECT_EQ(read[1], b);
  }
}

TEST(PlayListFileTest, StringCountBeyondTheEndIsRefused) {
  // A count of 0xFFFF with two code units behind it.
  const std::string bytes(
      "\xff\xff"
      "a\0b\0",
      6);
  ByteStream stream(bytes);
  std::u16string value = u"kept";
  EXPECT_EQ(TFileStreamOperations::Read(stream, 0, value), -1);
  EXPECT_EQ(value, u"kept");
  int32_t number = 5;
  EXPECT_EQ(TFileStreamOperations::Read(stream, 4, number), -1);
  EXPECT_EQ(TFileStreamOperations::Read(stream, 7, number), -1);  // beyond the end
  EXPECT_EQ(number, 5);
  EXPECT_EQ(TFileStreamOperations::Read(stream, 2, number), 6);
  EXPECT_EQ(number, 0x00620061);
  EXPECT_EQ(TFileStreamOperations::Write(stream, 1.0), -1);  // a read-only view
}

TEST(PlayListFileTest, OverlongStringKeepsTheFileReadable) {
  // A count cut to 16 bits would leave the rest of the string to be read as further fields.
  TMP3Tag big = KnownEntry();
  big.FileName = "/" + std::string(70000, 'x');
  TMP3Tag after = KnownEntry();
  after.FileName = "/m/after.mp3";
  std::vector<TMP3Tag> read;
  EXPECT_TRUE(DecodePlayListFile(EncodePlayListFile({big, after}), read, 65535));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].FileName.size(), 65535u);
  EXPECT_EQ(read[1], after);
}

TEST(PlayListFileTest, TextFieldsAreCutToTheirWidthWhenRead) {
  ByteStream stream;
  TFileStreamOperations::Write(stream, u"/m/x.mp3");
  TFileStreamOperations::Write(stream, std::u16string(300, u'T'));
  TFileStreamOperations::Write(stream, std::u16string(256, u'\u0436'));  // Cyrillic
  TFileStreamOperations::Write(stream, std::u16string(255, u'L'));
  TFileStreamOperations::Write(stream, std::u16string(u"19999"));
  TFileStreamOperations::Write(stream, std::u16string(256, u'C'));
  TFileStreamOperations::Write(stream, uint8_t{1});
  TFileStreamOperations::Write(stream, uint8_t{2});
  TFileStreamOperations::Write(stream, std::u16string(u"\u4e2d"));
  TFileStreamOperations::Write(stream, int32_t{10});
  TFileStreamOperations::Write(stream, 1.0);
  TFileStreamOperations::Write(stream, 2.0);
  const int64_t end = TFileStreamOperations::Write(stream, 3.0);
  TMP3Tag entry;
  EXPECT_EQ(ReadMP3TagRecord(stream, 0, entry), end);
  std::string artist;
  for (int i = 0; i < 255; ++i) artist += "\xd0\xb6";
  EXPECT_EQ(entry.Title, std::string(255, 'T'));
  EXPECT_EQ(entry.Artist, artist);
  EXPECT_EQ(entry.Album, std::string(255, 'L'));
  EXPECT_EQ(entry.Year, "1999");
  EXPECT_EQ(entry.Comment, std::string(255, 'C'));
  EXPECT_EQ(entry.Hash, "\xe4\xb8\xad");
  EXPECT_EQ(entry.LastWritten, 3.0);
}

TEST(PlayListFileTest, ExactTellsWhetherWritingBackGivesTheSameBytes) {
  TMP3Tag plain = KnownEntry();
  plain.Artist = "plain";
  TMP3Tag euro = KnownEntry();  // its artist holds the euro sign
  const struct {
    std::string bytes;
    bool exact;
  } cases[] = {
      {EncodePlayListFile({plain, plain}), true},
      {EncodePlayListFile({plain, euro}), false},
      {EncodePlayListFile({plain, plain}).substr(0, 50), false},
      {"", true},
  };
  for (const auto& c : cases) {
    std::vector<TMP3Tag> read;
    bool exact = !c.exact;
    DecodePlayListFile(c.bytes, read, 65535, &exact);
    EXPECT_EQ(exact, c.exact) << c.bytes.size();
    if (exact) {
      EXPECT_EQ(EncodePlayListFile(read), c.bytes);
    }
  }
  // A title wider than its field is cut when read: not exact.
  TMP3Tag longTitle = plain;
  longTitle.Title = std::string(256, 't');
  std::vector<TMP3Tag> read;
  bool exact = true;
  DecodePlayListFile(EncodePlayListFile({longTitle}), read, 65535, &exact);
  EXPECT_FALSE(exact);
  EXPECT_EQ(read[0].Title, std::string(255, 't'));
  // Stopped by the limit: the records left out would be lost.
  DecodePlayListFile(EncodePlayListFile({plain, plain}), read, 1, &exact);
  EXPECT_FALSE(exact);
}

TEST(PlayListFileTest, ReadingStopsAtTheLimit) {
  std::vector<TMP3Tag> entries(5, KnownEntry());
  std::vector<TMP3Tag> read;
  EXPECT_TRUE(DecodePlayListFile(EncodePlayListFile(entries), read, 3));
  EXPECT_EQ(read.size(), 3u);
}

TEST(TextTest, CodePage1252BothWays) {
  const struct {
    std::string ansi;
    std::u16string wide;
  } cases[] = {
      {"\x80", u"\u20ac"}, {"\x9f", u"\u0178"},
      {"\x81", u"\u0081"}, {"\x8d", u"\u008d"},
      {"\xe9", u"\u00e9"}, {"\xff", u"\u00ff"},
      {"abc", u"abc"},     {std::string(1, '\0'), std::u16string(1, u'\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiToUtf16(c.ansi), c.wide);
    EXPECT_EQ(Utf16ToAnsi(c.wide), c.ansi);
  }
  // What the code page cannot hold becomes '?', one per character.
  EXPECT_EQ(Utf16ToAnsi(u"a\u4e2d\U0001F600b"), "a??b");
  EXPECT_EQ(Utf8ToAnsi("caf\xc3\xa9"), "caf\xe9");
  EXPECT_EQ(AnsiToUtf8("\x80"), "\xe2\x82\xac");
}

TEST(TextTest, CutTextKeepsWholeCharacters) {
  const struct {
    std::string text;
    size_t characters;
    std::string cut;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"ab", 5, "ab"},
      {"\xd0\xb6\xd0\xb6\xd0\xb6", 2, "\xd0\xb6\xd0\xb6"},
      {"a\xf0\x9f\x98\x80" "b", 2, "a\xf0\x9f\x98\x80"},
      {"\xe5\x9d\x82x", 1, "\xe5\x9d\x82"},
      // Bytes that are not UTF-8 count one each: a stray continuation, a cut-off sequence.
      {"\x80\x80z", 2, "\x80\x80"},
      {"\xe5\x9dz", 2, "\xe5\x9d"},
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutText(c.text, c.characters), c.cut) << c.text;
}

TEST(TextTest, FileNameBytesSurviveUtf16) {
  const std::string names[] = {
      "plain",    "\xc3\xa9t\xc3\xa9", "bad\xff\xfe",
      "\xe2\x82", "\xf0\x9f\x98\x80",  "\xed\xa0\x80" /* an encoded surrogate is not UTF-8 */};
  for (const std::string& name : names) EXPECT_EQ(WideToUtf8(Utf8ToWide(name)), name);
  EXPECT_EQ(Utf8ToWide("\xf0\x9f\x98\x80"), u"\U0001F600");
}

}  // namespace
}  // namespace tunesorter
