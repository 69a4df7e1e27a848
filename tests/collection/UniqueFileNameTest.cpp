/*
 * Checks GetUniqueFileName against real folders: each case fills a fresh temporary folder with
 * one-byte files, asks for a free name and compares the answer. The cases cover the "(n)" counter
 * placed before the extension, parenthesised parts and inner extensions being dropped, links and
 * temporaries counting as taken names, and the result once every numbered name is used.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <vector>

#include "collection/UniqueFileName.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

// Writes one byte so the name exists as a regular file; an existing file of that name is truncated
// and rewritten.
void Touch(const std::string& AFolder, const std::string& AName) {
  std::ofstream(fs::path(AFolder) / AName) << "x";
}

TEST(UniqueFileNameTest, NamesAsTheFolderDictates) {
  struct Case {
    std::vector<std::string> existing;
    std::string name;
    std::string expected;
  };
  // A requested counter is not kept as a starting point: with Song, Song(1) and Song(2) present,
  // asking for Song(1).mp3 yields Song(3).mp3.
  const Case cases[] = {
      {{"Song.mp3"}, "Song.mp3", "Song(1).mp3"},
      {{}, "Song (1).mp3", "Song .mp3"},
      {{}, "Live (Remix).mp3", "Live .mp3"},
      {{}, "a.mp3.b.mp3", "a.b.mp3"},
      {{"Song.mp3", "Song(1).mp3", "Song(2).mp3"}, "Song(1).mp3", "Song(3).mp3"},
      {{}, "LOUD.MP3", "LOUD.MP3"},
      {{}, "(1)", "(1)"},  // a leading "(" is kept
      {{}, "no extension", "no extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per case, so files made for one case never affect another.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (const auto& e : c.existing) Touch(folder, e);
    EXPECT_EQ(GetUniqueFileName(folder, c.name), c.expected);
  }
}

// A dangling link takes its name (creating over it would fail), and so does a link to a
// folder; a temporary left by a killed copy never does.
TEST(UniqueFileNameTest, LinksTakeTheirNameAndTemporariesDoNot) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // Song.mp3 dangles because gone.mp3 does not exist, and Song(1).mp3 points at the folder itself;
  // both still count as taken, so the answer is Song(2).mp3.
  fs::create_symlink(fs::path(folder) / "gone.mp3", fs::path(folder) / "Song.mp3");
  fs::create_directory_symlink(folder, fs::path(folder) / "Song(1).mp3");
  Touch(folder, ".Tunesorter-abc123.part");
  EXPECT_EQ(GetUniqueFileName(folder, "Song.mp3"), "Song(2).mp3");
  // Asking for the temporary's own name puts the counter before ".part".
  EXPECT_EQ(GetUniqueFileName(folder, ".Tunesorter-abc123.part"), ".Tunesorter-abc123(1).part");
  EXPECT_EQ(GetUniqueFileName(folder, "Other.mp3"), "Other.mp3");
}

TEST(UniqueFileNameTest, AllNamesTakenGivesTheNameUnchanged) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  Touch(folder, "Song.mp3");
  // Song.mp3 plus Song(1) to Song(252) leaves Song(253) as the only free numbered name.
  for (int k = 1; k <= 252; ++k) Touch(folder, "Song(" + std::to_string(k) + ").mp3");
  EXPECT_EQ(GetUniqueFileName(folder, "Song.mp3"), "Song(253).mp3");
  Touch(folder, "Song(253).mp3");
  // Once Song(253) exists too, no counter is tried beyond it and the requested name comes back
  // unchanged.
  EXPECT_EQ(GetUniqueFileName(folder, "Song.mp3"), "Song.mp3");
}

}  // namespace
}  // namespace tunesorter
