#include "collection/MP3Tag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include "CollectionFixtures.h"
#include "system/FileInfo.h"

namespace tunesorter {
namespace {

using testing::TagBlock;
using testing::WriteAudio;
using testing::WriteBytes;

struct TagCase {
  const char* name;      // file name inside the folder
  std::string contents;  // the whole file
  bool found;            // ReadMP3Tag's result
  std::string title, artist, album, year, comment;
  uint8_t track, genre;
};

TEST(MP3TagTest, TagCases) {
  const std::string body(500, 'x');
  const TagCase cases[] = {
      {"no tag.mp3", body, false, "no tag", "Unknown", "Unknown", "", "", 0, 255},
      {"full.mp3", body + TagBlock("Title", "Artist", "Album", "1999", "Comment", 17), true,
       "Title", "Artist", "Album", "1999", "Comment", 0, 17},
      // Spaces and zeros only: an empty title, not the file name.
      {"blank.mp3", body + TagBlock(std::string("  \0 \0  ", 7), "", "", "", "", 0), true, "", "",
       "", "", "", 0, 0},
      // Version 1.1: a 28-character comment, a zero byte and the track number.
      {"v11.mp3", body + TagBlock("T", "A", "L", "2001", std::string(28, 'c') + '\0' + '\x05', 3),
       true, "T", "A", "L", "2001", std::string(28, 'c'), 5, 3},
      // Version 1.0 with a 30-character comment: 29 of them, the 30th is read as the track.
      {"v10.mp3", body + TagBlock("T", "A", "L", "2001", std::string(29, 'c') + 'Z', 3), true, "T",
       "A", "L", "2001", std::string(29, 'c'), 'Z', 3},
      // Trailing spaces go, code page 1252 bytes become UTF-8, bytes after the padding zero are
      // junk.
      {"latin.mp3", body + TagBlock("Caf\xe9  ", std::string("Ab\0junk", 7), "\x80", "", "", 1),
       true, "Caf\xc3\xa9", "Ab", "\xe2\x82\xac", "", "", 0, 1},
      // Shorter than 128 bytes, even if it starts like a tag: the defaults.
      {"short.mp3", TagBlock("T", "A", "L", "2001", "", 3).substr(0, 127), false, "short",
       "Unknown", "Unknown", "", "", 0, 255},
      // Exactly a tag and nothing else.
      {"only.mp3", TagBlock("Only", "A", "L", "", "", 9), true, "Only", "A", "L", "", "", 0, 9},
      // Lower-case marker: no tag.
      {"lower.mp3", body + "tag" + TagBlock("T", "", "", "", "", 1).substr(3), false, "lower",
       "Unknown", "Unknown", "", "", 0, 255},
      // A long name is cut to 30 characters, the two bytes of the first one count once.
      {"\xc3\xa9"
       "0123456789012345678901234567890123456789.wav",
       body, false,
       "\xc3\xa9"
       "01234567890123456789012345678",
       "Unknown", "Unknown", "", "", 0, 255},
  };
  QTemporaryDir dir;
  for (const TagCase& c : cases) {
    const std::string path = dir.filePath(QString::fromUtf8(c.name)).toStdString();
    WriteBytes(path, c.contents);
    TMP3Tag entry;
    entry.Hash = "kept";
    EXPECT_EQ(ReadMP3Tag(entry, path), c.found) << c.name;
    EXPECT_EQ(entry.FileName, path);
    EXPECT_EQ(entry.Title, c.title) << c.name;
    EXPECT_EQ(entry.Artist, c.artist) << c.name;
    EXPECT_EQ(entry.Album, c.album) << c.name;
    EXPECT_EQ(entry.Year, c.year) << c.name;
    EXPECT_EQ(entry.Comment, c.comment) << c.name;
    EXPECT_EQ(entry.Track, c.track) << c.name;
    EXPECT_EQ(entry.Genre, c.genre) << c.name;
    EXPECT_EQ(entry.FileSize, static_cast<int32_t>(c.contents.size())) << c.name;
    EXPECT_EQ(entry.Hash, "kept") << c.name;  // not a field of the tag
  }
}

TEST(MP3TagTest, SizeAndTimesComeFromTheFile) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("timed.mp3").toStdString();
  WriteAudio(path, TagBlock("T", "A", "L", "", "", 1), 3000);
  TMP3Tag entry;
  ASSERT_TRUE(ReadMP3Tag(entry, path));
  const TFileInfo info(path);
  EXPECT_EQ(entry.FileSize, 3128);
  EXPECT_EQ(entry.CreationTime, info.CreationTime());
  EXPECT_EQ(entry.LastWritten, info.LastWritten());
  EXPECT_GT(entry.LastWritten, 45000.0);
}

TEST(MP3TagTest, ReadOnlyFileKeepsItsTag) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("readonly.mp3").toStdString();
  WriteAudio(path, TagBlock("Still here", "A", "L", "", "", 4));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  TMP3Tag entry;
  EXPECT_TRUE(ReadMP3Tag(entry, path));
  EXPECT_EQ(entry.Title, "Still here");
}

TEST(MP3TagTest, UnreadableFileGetsItsFactsAndTheDefaults) {
  if (geteuid() == 0) GTEST_SKIP() << "every file is readable for root";
  QTemporaryDir dir;
  const std::string path = dir.filePath("closed.mp3").toStdString();
  WriteAudio(path, TagBlock("Hidden", "A", "L", "", "", 4));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  TMP3Tag entry;
  EXPECT_FALSE(ReadMP3Tag(entry, path));
  EXPECT_EQ(entry.Title, "closed");
  EXPECT_EQ(entry.FileSize, 1128);
}

TEST(MP3TagTest, MissingFileLeavesTheEntryUnchanged) {
  QTemporaryDir dir;
  TMP3Tag entry = NewMP3Tag("/somewhere/else.mp3");
  entry.Title = "old";
  const TMP3Tag before = entry;
  EXPECT_FALSE(ReadMP3Tag(entry, dir.filePath("gone.mp3").toStdString()));
  EXPECT_EQ(entry, before);
}

}  // namespace
}  // namespace tunesorter
