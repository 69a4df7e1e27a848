#include "collection/FileTags.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "collection/MP3Tag.h"
#include "collection/PlayListFile.h"
#include "collection/TagStream.h"

namespace tunesorter {
namespace {

std::string Fixture(const std::string& AName) {
  return std::string(std::getenv("TS_SOURCE_DIR")) + "/tests/fixtures/" + AName;
}

std::string Repeat(const std::string& AText, int ACount) {
  std::string out;
  for (int i = 0; i < ACount; ++i) out += AText;
  return out;
}

struct FixtureCase {
  const char* file;
  bool found;
  std::string title, artist, album, year, comment;
  uint8_t track, genre;
};

// The files of tools/tag-fixtures.cpp, each read as the play list reads it.
const FixtureCase kFixtures[] = {
    {"v23-utf16.mp3", true, "Звезда по имени Солнце", "坂本龍一", "Альбом", "1989",
     "UTF-16 comment", 7, 17},
    // A 300-character comment is cut to 255; a genre without an ID3 number is 255.
    {"v24-utf8.mp3", true, "Утро UTF-8", "Kino", "Группа крови", "1988", Repeat("ж", 255), 2,
     255},
    {"vorbis.flac", true, "Flac Titel ö", "Vorbis Artist", "Flac Album", "2001", "lossless", 3, 8},
    // Blues is genre 0, not "no genre".
    {"asf.wma", true, "Wma Title", "Asf Artist", "Asf Album", "2005", "windows media", 12, 0},
    {"info.wav", true, "Wave Info Title", "Riff Artist", "Riff Album", "1977", "riff", 4, 255},
    // Both versions: the ID3 version 1 block wins, every field of it.
    {"both.mp3", true, "Version One Title", "V1 Artist", "V1 Album", "1999", "one", 5, 9},
    // The frame before the damaged one counts; the damaged one and what follows do not.
    {"truncated.mp3", true, "Before The Cut", "Unknown", "Unknown", "", "", 0, 255},
    // No tag at all: the defaults.
    {"tone.mp3", false, "tone", "Unknown", "Unknown", "", "", 0, 255},
    {"tone.wav", false, "tone", "Unknown", "Unknown", "", "", 0, 255},
};

void ExpectFields(const TMP3Tag& AEntry, const FixtureCase& ACase) {
  EXPECT_EQ(AEntry.Title, ACase.title) << ACase.file;
  EXPECT_EQ(AEntry.Artist, ACase.artist) << ACase.file;
  EXPECT_EQ(AEntry.Album, ACase.album) << ACase.file;
  EXPECT_EQ(AEntry.Year, ACase.year) << ACase.file;
  EXPECT_EQ(AEntry.Comment, ACase.comment) << ACase.file;
  EXPECT_EQ(AEntry.Track, ACase.track) << ACase.file;
  EXPECT_EQ(AEntry.Genre, ACase.genre) << ACase.file;
}

TEST(FileTagsTest, EachFormatGivesItsFields) {
  for (const FixtureCase& c : kFixtures) {
    TMP3Tag entry;
    EXPECT_EQ(ReadMP3Tag(entry, Fixture(c.file)), c.found) << c.file;
    ExpectFields(entry, c);
  }
}

TEST(FileTagsTest, UnicodeTitleReadsBackEqualFromThePlayListFile) {
  TMP3Tag entry;
  ASSERT_TRUE(ReadMP3Tag(entry, Fixture("v23-utf16.mp3")));
  std::vector<TMP3Tag> read;
  ASSERT_TRUE(DecodePlayListFile(EncodePlayListFile({entry}), read, 10));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], entry);
  EXPECT_EQ(read[0].Title, "Звезда по имени Солнце");
}

// An ID3v2.3 tag holding a 100 MB picture frame, before or after the title frame; the picture's
// bytes are a hole in the file, so the test writes almost nothing.
void WriteBigPictureFile(const std::string& APath, bool APictureFirst) {
  const auto be32 = [](uint32_t AValue) {
    return std::string{static_cast<char>(AValue >> 24), static_cast<char>(AValue >> 16),
                       static_cast<char>(AValue >> 8), static_cast<char>(AValue)};
  };
  const std::string text = std::string(1, '\0') + "Big Picture Song";
  const std::string title = "TIT2" + be32(static_cast<uint32_t>(text.size())) + std::string(2, '\0') + text;
  const uint32_t pictureSize = 100u << 20;
  const std::string pictureStart = "APIC" + be32(pictureSize) + std::string(2, '\0') +
                                   std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') +
                                   "\x03" + std::string(1, '\0');
  const uint32_t tagSize = static_cast<uint32_t>(title.size()) + 10 + pictureSize;
  const std::string header = std::string("ID3\x03\x00\x00", 6) +
                             std::string{static_cast<char>((tagSize >> 21) & 0x7f),
                                         static_cast<char>((tagSize >> 14) & 0x7f),
                                         static_cast<char>((tagSize >> 7) & 0x7f),
                                         static_cast<char>(tagSize & 0x7f)};
  {
    std::ofstream out(APath, std::ios::binary);
    out << header;
    if (APictureFirst) {
      out << pictureStart;
      out.seekp(static_cast<std::streamoff>(header.size() + 10 + pictureSize));
      out << title;
    } else {
      out << title << pictureStart;
    }
  }
  std::filesystem::resize_file(APath, header.size() + tagSize + 4096);
}

TEST(FileTagsTest, HugePictureCostsABoundedReadAndIsNeverLoaded) {
  QTemporaryDir dir;
  for (const bool pictureFirst : {false, true}) {
    const std::string path =
        dir.filePath(pictureFirst ? "picture first.mp3" : "title first.mp3").toStdString();
    WriteBigPictureFile(path, pictureFirst);
    ReadOnlyFile file;
    uint64_t size = 0;
    ASSERT_TRUE(file.Open(path) && file.Size(size));
    ASSERT_GT(size, 100u << 20);
    TMP3Tag entry;
    entry.Title = "untouched";
    uint64_t bytesRead = 0;
    const bool found = ReadFileTags(file, size, path, entry, &bytesRead);
    EXPECT_LE(bytesRead, kTagReadBudget) << path;
    // The title frame before the picture is read; one beyond the read bound is not.
    EXPECT_EQ(found, !pictureFirst) << path;
    EXPECT_EQ(entry.Title, pictureFirst ? "untouched" : "Big Picture Song") << path;
  }
}

TEST(FileTagsTest, ThreadsReadingAtOnceGetTheSameFields) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int round = 0; round < 10; ++round)
        for (const FixtureCase& c : kFixtures) {
          TMP3Tag entry;
          ReadMP3Tag(entry, Fixture(c.file));
          ExpectFields(entry, c);
        }
    });
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace tunesorter
