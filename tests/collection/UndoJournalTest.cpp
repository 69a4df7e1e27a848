// The journal of sort actions: its file format with known bytes, names of any bytes kept
// exactly, the refusal of texts that are not a whole journal, the bound of 100 actions, and a
// damaged file set aside for a new journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "collection/UndoJournal.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

// Builds a journal entry whose fields are all fixed except the source, the kind and the
// destination derived from the source, so "a.mp3" gives destination "/t/a.mp3". Two calls with the
// same arguments therefore give equal actions.
TUndoAction Action(const std::string& ASource, TUndoKind AKind = ukMove) {
  TUndoAction action;
  action.Kind = AKind;
  action.Corner = "rcTopLeft";
  action.Source = ASource;
  action.Destination = "/t/" + ASource;
  action.Size = 1234;
  action.LastWrite = {1700000000, 5};
  action.Index = 2;
  action.MainPath = "/m";
  return action;
}

// Reads in binary mode, so line feeds and other bytes come back exactly as they were written, for
// a comparison byte for byte.
std::string ReadText(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(UndoJournalFormatTest, KnownBytesAndExactNames) {
  TUndoAction copy = Action("a.mp3", ukCopy);
  copy.bUndone = true;
  // A negative index shows up as "-1" in the ninth field of the expected line.
  copy.Index = -1;
  TUndoAction odd = Action("x");
  // Tab, line feed, percent, a control character and a byte that is not UTF-8.
  odd.Source = std::string("/m/a\tb\nc%d\x01\xE9.mp3");
  // An empty main path becomes an empty last field, so that line ends in a tab just before its
  // line feed.
  odd.MainPath = "";
  // The text is a header, then one line for each action with ten tab-separated fields, then "end"
  // with the action count. Tab, line feed, percent and the control byte in the source become
  // upper-case %XX escapes, and the other byte stays raw.
  const std::string expected =
      "Tunesorter undo journal 1\n"
      "undone\tcopy\trcTopLeft\ta.mp3\t/t/a.mp3\t1234\t1700000000\t5\t-1\t/m\n"
      "pending\tmove\trcTopLeft\t/m/a%09b%0Ac%25d%01\xE9.mp3\t/t/x\t1234\t1700000000\t5\t2\t\n"
      "end 2\n";
  EXPECT_EQ(EncodeUndoJournal({copy, odd}), expected);
  const auto decoded = DecodeUndoJournal(expected);
  ASSERT_TRUE(decoded.has_value());
  // Decoding the expected text gives back actions equal to the originals, odd source bytes
  // included.
  EXPECT_EQ(*decoded, (std::vector<TUndoAction>{copy, odd}));
  // A journal with no actions is just the header and "end 0".
  EXPECT_EQ(DecodeUndoJournal("Tunesorter undo journal 1\nend 0\n")->size(), 0u);
}

TEST(UndoJournalFormatTest, TextsThatAreNotAWholeJournalAreRefused) {
  const std::string good = EncodeUndoJournal({Action("a.mp3"), Action("b.mp3")});
  // This is the offset just past the second line feed. The cut there keeps the header and the
  // first action, but it drops the second action and the end line.
  const size_t secondLine = good.find('\n', good.find('\n') + 1) + 1;
  // Each case pairs a name with a text that must be refused. For example, "a field missing" has
  // nine fields, "another header" changes only the version, and escapes must be two upper-case hex
  // digits.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"only the header", "Tunesorter undo journal 1\n"},
      {"cut inside a line", good.substr(0, good.size() / 2)},
      {"cut after a whole line", good.substr(0, secondLine)},
      {"without the last line feed", good.substr(0, good.size() - 1)},
      {"a count that differs", good.substr(0, good.rfind("end")) + "end 3\n"},
      {"text after the end", good + "x\n"},
      {"another header", "Tunesorter undo journal 2" + good.substr(good.find('\n'))},
      {"a field missing",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t/a\t/b\t1\t1\t1\t1\n"
       "end 1\n"},
      {"an unknown kind",
       "Tunesorter undo journal 1\npending\tlink\trcTopLeft\t/a\t/b\t1\t1\t1\t1\t/m\n"
       "end 1\n"},
      {"a broken escape",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t/a%4\t/b\t1\t1\t1\t1\t/m\n"
       "end 1\n"},
      {"a lower-case escape",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t/a%0a\t/b\t1\t1\t1\t1\t/m\n"
       "end 1\n"},
      {"a bare control character",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t/a\r\t/b\t1\t1\t1\t1\t/m\n"
       "end 1\n"},
      {"a size that is no number",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t/a\t/b\t1x\t1\t1\t1\t/m\n"
       "end 1\n"},
      {"nanoseconds of a second or more",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t/a\t/b\t1\t1\t1000000000\t1\t/m\n"
       "end 1\n"},
      {"an empty source",
       "Tunesorter undo journal 1\npending\tmove\trcTopLeft\t\t/b\t1\t1\t1\t1\t/m\n"
       "end 1\n"},
  };
  // The case name goes into the failure message, so a failing case can be told apart.
  for (const auto& [name, text] : cases) EXPECT_FALSE(DecodeUndoJournal(text).has_value()) << name;
}

// Each test gets its own randomly named temporary folder, and the settings path points into it.
// The journal lives beside the settings, so tests cannot share one.
class UndoJournalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    fFolder = fs::temp_directory_path() / ("tunesorter-journal-" + std::to_string(random()));
    fs::create_directories(fFolder);
    SetSettingsFilePath((fFolder / "Tunesorter.conf").string());
  }
  // The settings path is cleared before the folder is removed. The error_code overload keeps a
  // failed removal from throwing in teardown.
  void TearDown() override {
    SetSettingsFilePath("");
    std::error_code error;
    fs::remove_all(fFolder, error);
  }
  fs::path fFolder;
};

TEST_F(UndoJournalFileTest, BesideTheSettingsKeepsTheLastHundredAndMarksUndone) {
  EXPECT_EQ(TUndoJournal::FilePath(), (fFolder / "Tunesorter.undo").string());
  EXPECT_FALSE(TUndoJournal::LastPending().has_value());
  // 105 records against a bound of 100 drop the five oldest, "0" to "4", so the oldest kept is
  // "5".
  for (int i = 0; i < 105; ++i) ASSERT_TRUE(TUndoJournal::Record(Action(std::to_string(i))));
  std::vector<TUndoAction> actions = TUndoJournal::Actions();
  ASSERT_EQ(actions.size(), TUndoJournal::kMaxActions);
  EXPECT_EQ(actions.front().Source, "5");
  EXPECT_EQ(actions.back().Source, "104");

  auto pending = TUndoJournal::LastPending();
  ASSERT_TRUE(pending.has_value());
  // Position counts from the oldest kept entry, so the newest of 100 is at 99.
  EXPECT_EQ(pending->Position, 99u);
  ASSERT_TRUE(TUndoJournal::MarkUndone(pending->Position, pending->Action));
  // Changed meanwhile: the stale action is not touched.
  EXPECT_FALSE(TUndoJournal::MarkUndone(pending->Position, pending->Action));
  pending = TUndoJournal::LastPending();
  ASSERT_TRUE(pending.has_value());
  // LastPending skips undone entries, so "104" is passed over.
  EXPECT_EQ(pending->Action.Source, "103");
  ASSERT_TRUE(TUndoJournal::Drop(pending->Position, pending->Action));
  EXPECT_EQ(TUndoJournal::LastPending()->Action.Source, "102");
  actions = TUndoJournal::Actions();
  // Drop removed "103", leaving 99 entries, and "104" is still last, marked undone.
  ASSERT_EQ(actions.size(), 99u);
  EXPECT_TRUE(actions.back().bUndone);
  EXPECT_EQ(actions.back().Source, "104");
}

TEST_F(UndoJournalFileTest, ADamagedJournalIsSetAsideAndANewOneBegins) {
  ASSERT_TRUE(TUndoJournal::Record(Action("a.mp3")));
  ASSERT_TRUE(TUndoJournal::Record(Action("b.mp3")));
  const std::string path = TUndoJournal::FilePath();
  const std::string whole = ReadText(path);
  // Cutting four bytes leaves "en" of the "end 2" line, so the text is not a whole journal.
  const std::string cut = whole.substr(0, whole.size() - 4);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;

  // Reading the damaged file reports nothing pending and sets the file aside under ".damaged" with
  // its bytes unchanged.
  EXPECT_FALSE(TUndoJournal::HasPending());
  EXPECT_EQ(ReadText(path + ".damaged"), cut);
  EXPECT_FALSE(fs::exists(path));
  // The next record starts a fresh journal that holds only this action, and the set-aside copy is
  // left as it was.
  ASSERT_TRUE(TUndoJournal::Record(Action("c.mp3")));
  const std::vector<TUndoAction> actions = TUndoJournal::Actions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].Source, "c.mp3");
  EXPECT_EQ(ReadText(path + ".damaged"), cut);
}

}  // namespace
}  // namespace tunesorter
