// The ".mrf" container: exact bytes, the last entry of a name winning, and damaged files.
#include "support/SolidPng.h"
#include "views/SchemeFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <random>

namespace tunesorter {
namespace {

// Seven distinct colours fill the seven 4-byte colour slots that make up the 28-byte header. Any
// test that builds a header with Header() expects reader.Colors() to give these back.
const TSchemeColors Colors{0xFF112233, 0xFF445566, 0x80778899, 0xFFAABBCC,
                           0xFFDDEEFF, 0x12345678, 0x9ABCDEF0};

// Each colour gives different PNG bytes, so WinningPixel can tell which of several same-named
// entries won by reading its first pixel.
std::string Png(QRgb AColour, int AWidth = 3, int AHeight = 2) {
  return testing::SolidPng(AColour, AWidth, AHeight);
}

// Entry names are matched exactly. A different case, a trailing space or another form name makes a
// different entry, as the duplicate-name test checks.
std::u16string Name(const char* AImage) {
  return SchemeEntryName("frmMain", AImage);
}

// The first pixel of the entry that wins for AName, or 0 when there is none.
QRgb WinningPixel(SchemeFileReader& AReader, const std::u16string& AName) {
  // Stays 0 when Load finds no entry that decodes. Returning false for data Qt cannot decode lets
  // Load go on to an earlier entry of the same name, which the fallback test relies on.
  QRgb pixel = 0;
  AReader.Load(AName, [&](std::string_view AData) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(AData.data()),
                            static_cast<int>(AData.size()), "PNG"))
      return false;
    pixel = image.pixel(0, 0);
    return true;
  });
  return pixel;
}

// Copies the bytes in host order with no conversion.
void AppendRaw(std::string& AOut, const void* AData, std::size_t ASize) {
  AOut.append(static_cast<const char*>(AData), ASize);
}

// One entry written field by field, so that the lengths can lie.
std::string RawEntry(int32_t AUnits, const std::u16string& AName, int64_t ASize,
                     const std::string& AData) {
  // The lengths are written as given, not taken from AName or AData, so they can disagree with
  // what follows. The layout is a 4-byte unit count, 2 bytes per UTF-16 unit, an 8-byte data
  // length, then the data.
  std::string out;
  AppendRaw(out, &AUnits, 4);  // the build machines are little-endian like the format
  for (char16_t unit : AName) AppendRaw(out, &unit, 2);
  AppendRaw(out, &ASize, 8);
  return out + AData;
}

// A file with no entries is only the 28-byte colour header.
std::string Header() {
  return EncodeSchemeFile(Colors, {});
}

TEST(SchemeFileTest, EncodesTheDocumentedBytes) {
  // The name has three UTF-16 units, because U+00E9 fits in one unit (bytes E9 00). The colour
  // 0xAABBCCDD is written DD CC BB AA, least significant byte first.
  const std::string file = EncodeSchemeFile({1, 2, 3, 4, 5, 6, 0xAABBCCDD}, {{u"a\\\u00E9", "xy"}});
  const unsigned char expected[] = {
      1,    0, 0,    0, 2,    0, 0, 0, 3,   0,  0,    0,    4,    0,
      0,    0, 5,    0, 0,    0, 6, 0, 0,   0,  0xDD, 0xCC, 0xBB,
      0xAA,                                        // seven colours
      3,    0, 0,    0,                            // three UTF-16 code units
      'a',  0, '\\', 0, 0xE9, 0,                   // UTF-16LE name
      2,    0, 0,    0, 0,    0, 0, 0, 'x', 'y'};  // 64-bit length and data
  EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(SchemeFileTest, HeaderOnlyFileGivesColoursAndNoPictures) {
  SchemeFileReader reader;
  // Opening still succeeds when a wanted name has no entry. ReadData then gives an empty optional,
  // and Entries stays 0.
  ASSERT_TRUE(reader.OpenBuffer(Header(), {Name("Play.png")}));
  EXPECT_EQ(reader.Colors(), Colors);
  EXPECT_FALSE(reader.ReadData(Name("Play.png")));
  EXPECT_EQ(reader.Report().Entries, 0u);
  EXPECT_FALSE(reader.Report().StoppedEarly);
}

TEST(SchemeFileTest, ShorterThanHeaderOrMissingIsNotOpened) {
  SchemeFileReader reader;
  // 27 bytes is one short of the header, so opening fails. After this and the other failed opens,
  // the colours are still the default-constructed ones.
  EXPECT_FALSE(reader.OpenBuffer(Header().substr(0, 27), {}));
  EXPECT_FALSE(reader.OpenBuffer("", {}));
  EXPECT_EQ(reader.Colors(), TSchemeColors{});
  EXPECT_FALSE(reader.Open("/nonexistent/folder/Steampunk.mrf", {}));
  EXPECT_FALSE(reader.IsOpen());
}

TEST(SchemeFileTest, ReadsFromDiskWhatTheWriterWrote) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Test.mrf").toStdString();
  // The two pictures differ in size as well as colour, so their data lengths differ too.
  const std::string red = Png(0xFFFF0000), blue = Png(0xFF0000FF, 40, 30);
  std::string error;
  ASSERT_TRUE(
      WriteSchemeFile(path, Colors, {{Name("Play.png"), red}, {Name("Pause.png"), blue}}, &error))
      << error;
  SchemeFileReader reader;
  // Mute.png is wanted but was never written. It is not found, and Entries counts only the two
  // entries present.
  ASSERT_TRUE(reader.Open(path, {Name("Play.png"), Name("Pause.png"), Name("Mute.png")}));
  EXPECT_EQ(reader.Colors(), Colors);
  EXPECT_EQ(reader.ReadData(Name("Play.png")), red);
  EXPECT_EQ(reader.ReadData(Name("Pause.png")), blue);
  EXPECT_FALSE(reader.ReadData(Name("Mute.png")));
  EXPECT_EQ(reader.Report().Entries, 2u);
}

TEST(SchemeFileTest, LastOfDuplicateNamesWinsAndNamesAreExact) {
  // The third entry repeats Play.png and must beat the first. The lowercase name, the one with a
  // trailing space and the frmPlayList one are separate names, so none of them replaces frmMain's
  // Play.png.
  const std::string file =
      EncodeSchemeFile(Colors, {{Name("Play.png"), Png(0xFF000001)},
                                {Name("Pause.png"), Png(0xFF000002)},
                                {Name("Play.png"), Png(0xFF000003)},
                                {SchemeEntryName("frmmain", "play.png"), Png(0xFF000004)},
                                {SchemeEntryName("frmMain", "Play.png "), Png(0xFF000005)},
                                {SchemeEntryName("frmPlayList", "Play.png"), Png(0xFF000006)}});
  SchemeFileReader reader;
  ASSERT_TRUE(reader.OpenBuffer(
      file, {Name("Play.png"), Name("Pause.png"), SchemeEntryName("frmPlayList", "Play.png")}));
  EXPECT_EQ(WinningPixel(reader, Name("Play.png")), 0xFF000003u);
  EXPECT_EQ(WinningPixel(reader, Name("Pause.png")), 0xFF000002u);
  EXPECT_EQ(WinningPixel(reader, SchemeEntryName("frmPlayList", "Play.png")), 0xFF000006u);
}

TEST(SchemeFileTest, DamagedLastOccurrenceFallsBackToTheOneBefore) {
  std::string bad = Png(0xFF000009);
  bad[40] ^= 0x55;  // PNG signature intact, a chunk checksum broken
  // Only the unsigned entry is skipped during the scan. The broken one keeps its signature and is
  // rejected by the decoder in WinningPixel, so the first entry wins.
  const std::string file = EncodeSchemeFile(Colors, {{Name("Play.png"), Png(0xFF000001)},
                                                     {Name("Play.png"), "not a png at all"},
                                                     {Name("Play.png"), bad}});
  SchemeFileReader reader;
  ASSERT_TRUE(reader.OpenBuffer(file, {Name("Play.png")}));
  EXPECT_EQ(reader.Report().SkippedEntries, 1u);  // the one without a PNG signature
  EXPECT_EQ(WinningPixel(reader, Name("Play.png")), 0xFF000001u);
}

// Damaged entries between two good ones: what is lost and whether the scan goes on.
TEST(SchemeFileTest, DamagedEntriesAreSkipped) {
  // A and B are well-formed entries with a damaged entry between them, all after the header.
  const std::string before = RawEntry(int32_t(Name("A.png").size()), Name("A.png"),
                                      int64_t(Png(0xFF0000AA).size()), Png(0xFF0000AA));
  const std::string after = RawEntry(int32_t(Name("B.png").size()), Name("B.png"),
                                     int64_t(Png(0xFF0000BB).size()), Png(0xFF0000BB));
  const std::u16string c = Name("C.png");
  const int32_t units = int32_t(c.size());
  struct Case {
    const char* what;
    std::string middle;
    bool afterFound;  // the entry after the damaged one is still found
    // Whether Report().StoppedEarly is set, meaning the scan gave up before the end of the buffer.
    bool stopped;
  };
  // When only the data is bad but its length stays inside the file, the scan steps over it and B
  // is still found. When a length is negative, huge or past the end, or the name length fits no
  // wanted name, the scan stops and B is lost. In the empty-data case, the eight signature bytes
  // sit where B's name length should be.
  const Case cases[] = {
      {"data not a PNG", RawEntry(units, c, 5, "hello"), true, false},
      {"empty data", RawEntry(units, c, 0, ""), true, false},
      {"empty data before bytes that look like a PNG",
       RawEntry(units, c, 0, "") + std::string("\x89PNG\r\n\x1a\n", 8), false, true},
      {"data shorter than a signature", RawEntry(units, c, 3, "\x89PN"), true, false},
      {"negative data length", RawEntry(units, c, -1, ""), false, true},
      {"most negative data length", RawEntry(units, c, INT64_MIN, ""), false, true},
      {"huge data length", RawEntry(units, c, INT64_MAX, ""), false, true},
      {"data length past the end", RawEntry(units, c, 1 << 20, Png(0xFF0000CC)), false, true},
      {"negative name length", RawEntry(-3, c, 0, ""), false, true},
      {"huge name length", RawEntry(INT32_MAX, c, 0, ""), false, true},
      {"name length of unwanted size", RawEntry(units + 7, c, 0, ""), false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    SchemeFileReader reader;
    ASSERT_TRUE(reader.OpenBuffer(Header() + before + test.middle + after,
                                  {Name("A.png"), Name("B.png"), c}));
    EXPECT_EQ(WinningPixel(reader, Name("A.png")), 0xFF0000AAu);
    EXPECT_EQ(WinningPixel(reader, Name("B.png")), test.afterFound ? 0xFF0000BBu : 0u);
    // C is damaged in every case, so it must never be handed out.
    EXPECT_FALSE(reader.ReadData(c).has_value());
    EXPECT_EQ(reader.Report().StoppedEarly, test.stopped);
  }
}

TEST(SchemeFileTest, EveryTruncationKeepsTheEntriesBeforeTheCut) {
  const std::vector<SchemeFileEntry> entries = {{Name("A.png"), Png(0xFF0000AA)},
                                                {Name("B.png"), Png(0xFF0000BB)},
                                                {Name("C.png"), Png(0xFF0000CC)}};
  const std::string file = EncodeSchemeFile(Colors, entries);
  std::vector<std::size_t> ends;  // where each entry ends
  // Entry ends are counted from the end of the header. Each entry adds 12 bytes for its two
  // lengths, 2 bytes per name unit, and its data.
  std::size_t end = SchemeHeaderSize;
  for (const auto& entry : entries)
    ends.push_back(end += 12 + 2 * entry.Name.size() + entry.Data.size());
  // Every cut is tried, from the bare header to the whole file. An entry must be readable exactly
  // when the cut reaches its end, so at cut == SchemeHeaderSize none is.
  for (std::size_t cut = SchemeHeaderSize; cut <= file.size(); ++cut) {
    SchemeFileReader reader;
    ASSERT_TRUE(
        reader.OpenBuffer(file.substr(0, cut), {Name("A.png"), Name("B.png"), Name("C.png")}));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const bool whole = cut >= ends[i];
      EXPECT_EQ(reader.ReadData(entries[i].Name).has_value(), whole)
          << "cut " << cut << " entry " << i;
    }
  }
}

// Random files and random damage to a good file: the reader must neither crash nor read out of
// bounds (run under AddressSanitizer), and whatever it hands out lies inside the file and
// carries a PNG signature.
TEST(SchemeFileTest, RandomAndMutatedFilesAreHandledSafely) {
  // A fixed seed makes every run use the same files, so a failure can be repeated.
  std::mt19937 random(20261212);
  // The empty name is wanted and also stored in the good file, so empty names go through the scan
  // and the lookup.
  const std::vector<std::u16string> wanted = {Name("A.png"), Name("B.png"), u"", Name("C.png")};
  const std::string good = EncodeSchemeFile(
      Colors,
      {{Name("A.png"), Png(0xFF0000AA)}, {u"", Png(0xFF000001)}, {Name("B.png"), Png(0xFF0000BB)}});
  auto check = [&](const std::string& AFile) {
    SchemeFileReader reader;
    const bool opened = reader.OpenBuffer(AFile, wanted);
    // Opening depends only on the file holding a whole header, whatever bytes follow it.
    ASSERT_EQ(opened, AFile.size() >= SchemeHeaderSize);
    for (const auto& name : wanted) {
      if (auto data = reader.ReadData(name)) {
        EXPECT_TRUE(HasPngSignature(*data));
        // Whatever is handed out must appear in the file's bytes, so nothing is read from outside
        // the buffer.
        EXPECT_NE(AFile.find(*data), std::string::npos);
      }
      WinningPixel(reader, name);  // the image decoder gets only PNG-signed data of the file
    }
  };
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    // On even rounds the file is 0 to 199 random bytes. On every fourth round, a unit count of 0
    // to 7 is placed at offset 28, right after the header, where the first name length is read.
    if (round % 2 == 0) {
      file.resize(random() % 200);
      for (char& byte : file) byte = static_cast<char>(random());
      // Often start like a real entry so the scan goes deeper than the first length.
      if (file.size() > 40 && round % 4 == 0) {
        const int32_t units = int32_t(random() % 8);
        std::memcpy(file.data() + 28, &units, 4);
      }
    } else {
      // On odd rounds the good file gets 1 to 6 random bytes overwritten. On about a third of
      // those rounds it is also cut to a random shorter length.
      file = good;
      const int flips = 1 + int(random() % 6);
      for (int i = 0; i < flips; ++i) file[random() % file.size()] = static_cast<char>(random());
      if (random() % 3 == 0) file.resize(random() % file.size());
    }
    check(file);
  }
}

}  // namespace
}  // namespace tunesorter
