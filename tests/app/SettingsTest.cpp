/*
 * Checks the settings load and save functions through the shared application state and the file
 * the fixture points them at. A full save writes a fixed XML layout that a load reads back field
 * by field. A load that meets a damaged, oversized or too deeply nested file shows one message,
 * keeps what it had read and moves the file aside to a .damaged copy. The single-value saves
 * rewrite one element of General in the existing file, and the text conversions of volumes,
 * booleans and bytes are tested on their own, including under a decimal-comma locale.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <thread>

#include "app/SettingsFixture.h"

namespace tunesorter::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives every saved field a value unlike both the reset zeros and the load defaults, with
// non-ASCII text and XML special characters; bDuplicateModeOn and bRolldownOnFirstPaint are left
// alone and have no element in kFilledFile.
void FillState() {
  AppState.sMainPath = "/music/Main Path/Ünïcödé";
  AppState.sLastMainPath = "/music/last & <old>";
  AppState.sComposition = "/music/Main Path/a b.mp3";
  AppState.iCurrentTime = 1234567890123LL;
  AppState.sgVolume = 0.1f;
  AppState.sgLastVolume = 0.7f;
  AppState.btCopyMode = 2;
  AppState.btSetOfPathNumber = 4;
  AppState.bMarkModeOn = true;
  AppState.sColorScheme = "Ocean";
  AppState.bEnableRolldownOnStart = true;
  AppState.bEnableRCOnStart = true;
  for (int i = 0; i < kSetsOfPathsCount; ++i) {
    const std::string n = std::to_string(i);
    // Set 2 gets an empty BottomRight, which the save writes as the self-closing <BottomRight/>.
    SetsOfPaths[i] = {"/tl" + n, "/tr" + n, "/bl" + n, i == 2 ? "" : "/br" + n};
  }
}

// The exact bytes SaveConfig must produce after FillState, with two-space indentation and a final
// newline. Floats carry 15 significant digits of their double value (0.1f becomes
// 0.100000001490116), true is -1, and in LastMainPath only & and < are escaped while > stays.
const char* const kFilledFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Settings>
  <General>
    <MainPath>/music/Main Path/Ünïcödé</MainPath>
    <LastMainPath>/music/last &amp; &lt;old></LastMainPath>
    <CurrentTime>1234567890123</CurrentTime>
    <Volume>0.100000001490116</Volume>
    <LastVolume>0.699999988079071</LastVolume>
    <Composition>/music/Main Path/a b.mp3</Composition>
    <CopyMode>2</CopyMode>
    <SetOfPathNumber>4</SetOfPathNumber>
    <MarkModeOn>-1</MarkModeOn>
    <ColorScheme>Ocean</ColorScheme>
    <EnableRolldownOnStart>-1</EnableRolldownOnStart>
    <EnableRCOnStart>-1</EnableRCOnStart>
  </General>
  <SetOfPaths>
    <SetNumber0>
      <TopLeft>/tl0</TopLeft>
      <TopRight>/tr0</TopRight>
      <BottomLeft>/bl0</BottomLeft>
      <BottomRight>/br0</BottomRight>
    </SetNumber0>
    <SetNumber1>
      <TopLeft>/tl1</TopLeft>
      <TopRight>/tr1</TopRight>
      <BottomLeft>/bl1</BottomLeft>
      <BottomRight>/br1</BottomRight>
    </SetNumber1>
    <SetNumber2>
      <TopLeft>/tl2</TopLeft>
      <TopRight>/tr2</TopRight>
      <BottomLeft>/bl2</BottomLeft>
      <BottomRight/>
    </SetNumber2>
    <SetNumber3>
      <TopLeft>/tl3</TopLeft>
      <TopRight>/tr3</TopRight>
      <BottomLeft>/bl3</BottomLeft>
      <BottomRight>/br3</BottomRight>
    </SetNumber3>
    <SetNumber4>
      <TopLeft>/tl4</TopLeft>
      <TopRight>/tr4</TopRight>
      <BottomLeft>/bl4</BottomLeft>
      <BottomRight>/br4</BottomRight>
    </SetNumber4>
  </SetOfPaths>
</Settings>
)";

// A file with every element, the given General children replacing the defaults.
std::string FileWith(const std::string& AGeneral, const std::string& ASets) {
  // No declaration and no whitespace; whatever AGeneral leaves out is simply absent, and an empty
  // ASets gives a SetOfPaths without any SetNumber child.
  return "<Settings><General>" + AGeneral + "</General><SetOfPaths>" + ASets +
         "</SetOfPaths></Settings>";
}

// Each path is APrefix plus its corner, so Set(1, "/n1") gives TopLeft /n1tl and BottomRight
// /n1br.
std::string Set(int AIndex, const std::string& APrefix) {
  const std::string n = "SetNumber" + std::to_string(AIndex);
  return "<" + n + "><TopLeft>" + APrefix + "tl</TopLeft><TopRight>" + APrefix +
         "tr</TopRight><BottomLeft>" + APrefix + "bl</BottomLeft><BottomRight>" + APrefix +
         "br</BottomRight></" + n + ">";
}

// Each set gets the prefix plus its index, so AllSets("/s") makes set 4's BottomRight /s4br.
std::string AllSets(const std::string& APrefix) {
  std::string sets;
  for (int i = 0; i < kSetsOfPathsCount; ++i) sets += Set(i, APrefix + std::to_string(i));
  return sets;
}

// The state a load leaves when there is no file. An absent element inside a readable file does not
// always give these values: a missing ColorScheme reads as empty, not Steampunk.
void ExpectDefaults() {
  EXPECT_EQ(AppState.sMainPath, "");
  EXPECT_EQ(AppState.sLastMainPath, "");
  EXPECT_EQ(AppState.sComposition, "");
  EXPECT_EQ(AppState.sgVolume, 0.1f);
  EXPECT_EQ(AppState.sgLastVolume, 0.1f);
  EXPECT_EQ(AppState.iCurrentTime, 200000);
  EXPECT_EQ(AppState.btCopyMode, 0);
  EXPECT_EQ(AppState.btSetOfPathNumber, 0);
  EXPECT_FALSE(AppState.bMarkModeOn);
  EXPECT_FALSE(AppState.bDuplicateModeOn);
  EXPECT_EQ(AppState.sColorScheme, "Steampunk");
  EXPECT_FALSE(AppState.bEnableRolldownOnStart);
  EXPECT_FALSE(AppState.bEnableRCOnStart);
  EXPECT_EQ(VolumeDrag.sgMaxVolume, 1.0f);
}

using Settings = SettingsFixture;

std::string ReadFileAt(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Settings, SaveWritesEveryFieldWithTheExactElementTextsInOrder) {
  FillState();
  ASSERT_TRUE(SaveConfig());
  EXPECT_EQ(ReadFile(), kFilledFile);
  EXPECT_THAT(Messages(), IsEmpty());
}

// Volume and two switches are changed from FillState before the save, so false booleans and a
// different volume also make the round trip.
TEST_F(Settings, RoundTripRestoresEveryField) {
  FillState();
  AppState.sgVolume = 0.3f;
  AppState.bMarkModeOn = false;
  AppState.bEnableRCOnStart = false;
  ASSERT_TRUE(SaveConfig());
  ResetState();
  AppState.bMarkModeOn = true;  // the load must not keep earlier values
  LoadSettings();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(AppState.sMainPath, "/music/Main Path/Ünïcödé");
  EXPECT_EQ(AppState.sLastMainPath, "/music/last & <old>");
  EXPECT_EQ(AppState.sComposition, "/music/Main Path/a b.mp3");
  EXPECT_EQ(AppState.iCurrentTime, 1234567890123LL);
  EXPECT_EQ(AppState.sgVolume, 0.3f);
  EXPECT_EQ(AppState.sgLastVolume, 0.7f);
  EXPECT_EQ(AppState.btCopyMode, 2);
  EXPECT_EQ(AppState.btSetOfPathNumber, 4);
  EXPECT_FALSE(AppState.bMarkModeOn);
  EXPECT_EQ(AppState.sColorScheme, "Ocean");
  EXPECT_TRUE(AppState.bEnableRolldownOnStart);
  // Not written to the file: it follows the loaded EnableRolldownOnStart, saved as -1 here, and
  // comes out false when that element is absent.
  EXPECT_TRUE(AppState.bRolldownOnFirstPaint);
  EXPECT_FALSE(AppState.bEnableRCOnStart);
  EXPECT_EQ(VolumeDrag.sgMaxVolume, 1.0f);
  for (int i = 0; i < kSetsOfPathsCount; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(SetsOfPaths[i].sTopLeftPath, "/tl" + n);
    EXPECT_EQ(SetsOfPaths[i].sTopRightPath, "/tr" + n);
    EXPECT_EQ(SetsOfPaths[i].sBottomLeftPath, "/bl" + n);
    EXPECT_EQ(SetsOfPaths[i].sBottomRightPath, i == 2 ? "" : "/br" + n);
  }
}

// Nothing is filled, so the zero forms show: 0.0f is written as 0, false as 0, and all five sets
// appear even with empty paths.
TEST_F(Settings, EmptyStateWritesZeroAndAllFiveSets) {
  ASSERT_TRUE(SaveConfig());
  const std::string text = ReadFile();
  EXPECT_NE(text.find("<SetOfPathNumber>0</SetOfPathNumber>"), std::string::npos);
  EXPECT_NE(text.find("<MarkModeOn>0</MarkModeOn>"), std::string::npos);
  EXPECT_NE(text.find("<Volume>0</Volume>"), std::string::npos);
  for (int i = 0; i < kSetsOfPathsCount; ++i) {
    EXPECT_NE(text.find("<SetNumber" + std::to_string(i) + ">"), std::string::npos) << i;
  }
}

// FillState first, so each default must be set by the load itself; the missing file is neither
// reported nor created until the save.
TEST_F(Settings, MissingFileGivesDefaultsWithoutMessageAndTheFirstSaveCreatesIt) {
  FillState();
  LoadSettings();
  ExpectDefaults();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(FilePath()));
  ASSERT_TRUE(SaveConfig());
  EXPECT_TRUE(std::filesystem::exists(FilePath()));
}

// Switches set to true beforehand come out false when their elements are absent, instead of
// keeping their earlier values.
TEST_F(Settings, OlderFileWithoutTheStartUpSwitchesLoadsWithoutMessage) {
  WriteFile(FileWith("<MainPath>/m</MainPath><Volume>0.5</Volume><MarkModeOn>-1</MarkModeOn>",
                     AllSets("/s")));
  AppState.bEnableRolldownOnStart = true;
  AppState.bEnableRCOnStart = true;
  AppState.bRolldownOnFirstPaint = true;
  LoadSettings();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(AppState.sMainPath, "/m");
  EXPECT_EQ(AppState.sgVolume, 0.5f);
  EXPECT_TRUE(AppState.bMarkModeOn);
  EXPECT_FALSE(AppState.bEnableRolldownOnStart);
  EXPECT_FALSE(AppState.bEnableRCOnStart);
  EXPECT_FALSE(AppState.bRolldownOnFirstPaint);
  EXPECT_EQ(SetsOfPaths[4].sBottomRightPath, "/s4br");
}

// Each unreadable number (a word, an empty element, nan, a leading letter, maybe) keeps its
// default without a message.
TEST_F(Settings, MissingOrNonNumericNumbersKeepTheDefaults) {
  WriteFile(
      FileWith("<CurrentTime>soon</CurrentTime><Volume></Volume><LastVolume>nan</LastVolume>"
               "<CopyMode>x1</CopyMode><MarkModeOn>maybe</MarkModeOn>",
               AllSets("/s")));
  LoadSettings();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(AppState.iCurrentTime, 200000);
  EXPECT_EQ(AppState.sgVolume, 0.1f);
  EXPECT_EQ(AppState.sgLastVolume, 0.1f);
  EXPECT_EQ(AppState.btCopyMode, 0);
  EXPECT_EQ(AppState.btSetOfPathNumber, 0);  // element missing
  EXPECT_FALSE(AppState.bMarkModeOn);
  EXPECT_EQ(AppState.sColorScheme, "");  // a missing text element reads as empty
}

// Surrounding spaces are ignored (-5), a comma works as separator (0,25 gives 0.25), a volume
// above 1 is kept, CopyMode 258 becomes 258 mod 256 = 2, SetOfPathNumber 7 is kept and True reads
// as true.
TEST_F(Settings, NumbersAreTakenUnchangedAndTruncatedToAByte) {
  WriteFile(
      FileWith("<CurrentTime> -5 </CurrentTime><Volume>0,25</Volume>"
               "<LastVolume>1.5</LastVolume><CopyMode>258</CopyMode>"
               "<SetOfPathNumber>7</SetOfPathNumber><MarkModeOn>True</MarkModeOn>",
               AllSets("/s")));
  LoadSettings();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(AppState.iCurrentTime, -5);
  EXPECT_EQ(AppState.sgVolume, 0.25f);
  EXPECT_EQ(AppState.sgLastVolume, 1.5f);
  EXPECT_EQ(AppState.btCopyMode, 2);
  EXPECT_EQ(AppState.btSetOfPathNumber, 7);
  EXPECT_TRUE(AppState.bMarkModeOn);
}

// One damaged file: name labels the trace, content is written as the file, and message is the one
// text the load must show.
struct DamagedCase {
  const char* name;
  std::string content;
  const char* message;
  const char* mainPath;  // what sMainPath holds after the load
  const char* scheme;    // and sColorScheme: a missing element past General reads as empty
};

// The message tells how far the load got, and what came before the failure stays. Without
// SetOfPaths the General section was read, so MainPath is /x and the absent ColorScheme is empty;
// a failure before General leaves the default Steampunk.
TEST_F(Settings, DamagedFilesShowTheirMessageOnceAndKeepWhatWasRead) {
  const DamagedCase cases[] = {
      {"unclosed", "<Settings><General><MainPath>/x</MainPath>", "Cant load Tunesorter.conf", "",
       "Steampunk"},
      {"empty", "", "Cant load Tunesorter.conf", "", "Steampunk"},
      {"binary", std::string("\x01\x02\xff\xfe", 4), "Cant load Tunesorter.conf", "", "Steampunk"},
      {"other root", "<Config><General/></Config>", "RootNode is nil in Tunesorter.conf", "",
       "Steampunk"},
      {"no General", "<Settings><SetOfPaths/></Settings>",
       "GeneralSettingsNode is nil in Tunesorter.conf", "", "Steampunk"},
      {"no SetOfPaths", "<Settings><General><MainPath>/x</MainPath></General></Settings>",
       "SetOfPathsNode is nil in Tunesorter.conf", "/x", ""},
      {"no SetNumber0", FileWith("<MainPath>/y</MainPath>", ""), "Error in Tunesorter.conf", "/y",
       ""},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    fMessages.clear();
    WriteFile(c.content);
    LoadSettings();
    EXPECT_THAT(Messages(), ElementsAre(c.message));
    EXPECT_EQ(AppState.sMainPath, c.mainPath);
    EXPECT_EQ(AppState.sColorScheme, c.scheme);
    // Set aside whole before any save can overwrite it.
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    EXPECT_EQ(ReadFileAt(FilePath() + ".damaged"), c.content);
  }
}

// A file that is too big or nested too deep is refused before it is parsed into a tree (a
// deeply nested one used to take minutes at full CPU); it is set aside like a damaged one.
TEST_F(Settings, OversizedOrTooDeepFilesAreUnreadableAtOnce) {
  // Just inside the limits: Settings, SetOfPaths, SetNumberN and TopLeft make four levels of
  // elements.
  const std::string valid = FileWith("<MainPath>/m</MainPath>", AllSets("/p"));
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  // The first case is well-formed, but its comment of 1 << 20 = 1048576 bytes pushes it past 1
  // MiB. The second adds a fifth level under TopLeft, and the third opens 100000 elements.
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"over 1 MiB", valid + "<!--" + std::string(1 << 20, 'x') + "-->"},
      {"five levels",
       FileWith("<MainPath>/m</MainPath>", "<SetNumber0><TopLeft><Deep/></TopLeft></SetNumber0>")},
      {"deeply nested", "<Settings><General>" + nested},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fMessages.clear();
    WriteFile(c.content);
    LoadSettings();
    EXPECT_THAT(Messages(), ElementsAre("Cant load Tunesorter.conf"));
    EXPECT_EQ(AppState.sMainPath, "");
    // EXPECT_TRUE on == keeps a failure from printing both megabyte-long strings, as EXPECT_EQ
    // would.
    EXPECT_TRUE(ReadFileAt(FilePath() + ".damaged") == c.content) << "set aside unchanged";
  }
  // Just within the bounds: read.
  fMessages.clear();
  WriteFile(valid);
  LoadSettings();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(AppState.sMainPath, "/m");
  EXPECT_EQ(SetsOfPaths[4].sBottomRightPath, "/p4br");
}

// Paths are bytes: whatever a folder or file name holds is written so that the file stays
// XML and reads back byte for byte, through the full save and the single-value saves.
TEST_F(Settings, AnyBytesInAPathReadBackExactly) {
  const std::string values[] = {
      "/music/\x1b[31mred",                 // ESC
      "/music/a\x01" "b",                    // 0x01
      "/music/caf\xE9.mp3",                 // a lone byte that is not UTF-8
      "/music/<![CDATA[x]]>y]]>",           // the end of a CDATA section
      "/music/tab\there\r\nline",
      "   ",                                // spaces only
      "/music/100%25 %zz %",               // percent signs, taken literally
      "/music/\xEF\xBF\xBF \xED\xB0\x80",  // U+FFFF and an encoded surrogate
      "/music/Ünïcödé & <old>",
  };
  // Each value passes through the full save (General and sets 0 and 4) and through the
  // single-value save (LastMainPath), so both writers must store it readably.
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    fMessages.clear();
    FillState();
    AppState.sMainPath = value;
    AppState.sComposition = value + "/c.mp3";
    SetsOfPaths[0].sTopLeftPath = value;
    SetsOfPaths[4].sBottomRightPath = value + "/br";
    ASSERT_TRUE(SaveConfig());
    AppState.sLastMainPath = value + "/last";
    ASSERT_TRUE(SaveLastMainPath());
    // Clears everything between save and load, so each checked value can only have come from the
    // file.
    ResetState();
    LoadSettings();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(AppState.sMainPath, value);
    EXPECT_EQ(AppState.sComposition, value + "/c.mp3");
    EXPECT_EQ(AppState.sLastMainPath, value + "/last");
    EXPECT_EQ(SetsOfPaths[0].sTopLeftPath, value);
    EXPECT_EQ(SetsOfPaths[4].sBottomRightPath, value + "/br");
    EXPECT_EQ(SetsOfPaths[2].sTopLeftPath, "/tl2") << "the other folders survive";
    EXPECT_EQ(AppState.sColorScheme, "Ocean");
  }
}

// A plain percent sign leaves MainPath as literal text. The ESC byte switches Composition to
// percent form, flagged by the escaped attribute, with the byte written as uppercase %1B.
TEST_F(Settings, OnlyTextXmlCannotCarryIsEscaped) {
  FillState();
  AppState.sMainPath = "/a 100% b";
  AppState.sComposition = "/a\x1b.mp3";
  ASSERT_TRUE(SaveConfig());
  const std::string text = ReadFile();
  EXPECT_NE(text.find("<MainPath>/a 100% b</MainPath>"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(<Composition escaped="percent">/a%1B.mp3</Composition>)"),
            std::string::npos)
      << text;
}

// Only sets 0 to 2 exist: the load fills them and shows one error, set 3 keeps /kept3, and set 4
// stays empty; General was already read.
TEST_F(Settings, PartialSetOfPathsLoadsTheFirstSetsAndKeepsTheOthers) {
  SetsOfPaths[3].sTopLeftPath = "/kept3";
  WriteFile(FileWith("<MainPath>/m</MainPath>", Set(0, "/n0") + Set(1, "/n1") + Set(2, "/n2")));
  LoadSettings();
  EXPECT_THAT(Messages(), ElementsAre("Error in Tunesorter.conf"));
  EXPECT_EQ(SetsOfPaths[0].sTopLeftPath, "/n0tl");
  EXPECT_EQ(SetsOfPaths[2].sBottomRightPath, "/n2br");
  EXPECT_EQ(SetsOfPaths[3].sTopLeftPath, "/kept3");
  EXPECT_EQ(SetsOfPaths[4].sTopLeftPath, "");
  EXPECT_EQ(AppState.sMainPath, "/m");
}

// MainPath is changed in memory but not saved, so its element must stay as the full save wrote it.
TEST_F(Settings, SingleValueSavesChangeOnlyTheirElement) {
  FillState();
  ASSERT_TRUE(SaveConfig());
  AppState.sComposition = "/new/composition.flac";
  AppState.sLastMainPath = "";
  AppState.sMainPath = "/not/saved";
  ASSERT_TRUE(SaveComposition());
  ASSERT_TRUE(SaveLastMainPath());
  std::string expected = kFilledFile;
  // 24 is the length of /music/Main Path/a b.mp3.
  expected.replace(expected.find("/music/Main Path/a b.mp3"), 24, "/new/composition.flac");
  // An empty LastMainPath is written as a self-closing element, as the empty BottomRight is.
  expected.replace(expected.find("<LastMainPath>"),
                   std::string("<LastMainPath>/music/last &amp; &lt;old></LastMainPath>").size(),
                   "<LastMainPath/>");
  EXPECT_EQ(ReadFile(), expected);
  EXPECT_THAT(Messages(), IsEmpty());
}

// The input has no whitespace, yet the result has kFilledFile's layout: the added Composition sits
// last in General at four spaces.
TEST_F(Settings, SingleValueSaveAddsAMissingElementAtTheEndOfGeneral) {
  WriteFile("<Settings><General><MainPath>/m</MainPath></General><SetOfPaths/></Settings>");
  AppState.sComposition = "/c.mp3";
  ASSERT_TRUE(SaveComposition());
  EXPECT_NE(ReadFile().find(
                "<MainPath>/m</MainPath>\n    <Composition>/c.mp3</Composition>\n  </General>"),
            std::string::npos)
      << ReadFile();
}

// Without a file, both saves fail silently. With a damaged file, each save shows one message made
// of a prefix and the full path, and the file stays as it was.
TEST_F(Settings, SingleValueSavesReportProblemsWithTheFullPath) {
  EXPECT_FALSE(SaveComposition());
  EXPECT_FALSE(SaveLastMainPath());
  EXPECT_THAT(Messages(), IsEmpty()) << "no file: no message";
  struct Case {
    std::string content;
    std::string prefix;
  };
  const Case cases[] = {
      {"<Settings><General>", "Cant load "},
      {"<Config/>", "RootNode is nil in "},
      {"<Settings/>", "GeneralSettingsNode is nil in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    fMessages.clear();
    WriteFile(c.content);
    EXPECT_FALSE(SaveComposition());
    EXPECT_FALSE(SaveLastMainPath());
    EXPECT_THAT(Messages(), ElementsAre(c.prefix + FilePath(), c.prefix + FilePath()));
    EXPECT_EQ(ReadFile(), c.content) << "a damaged file is left as it was";
  }
}

TEST_F(Settings, SaveIntoAMissingFolderFailsWithItsMessage) {
  SetSettingsFilePath(fFolder + "missing/Tunesorter.conf");
  EXPECT_FALSE(SaveConfig());
  WriteFile("<Settings><General/></Settings>");
  SetSettingsFilePath(fFolder + "missing/Tunesorter.conf");
  EXPECT_FALSE(SaveComposition());  // no file there: no message
  // The one message comes from SaveConfig and names the file only; SaveComposition finds no file
  // at the missing path and adds none.
  EXPECT_THAT(Messages(), ElementsAre("Can not save Tunesorter.conf"));
}

TEST_F(Settings, SavesLeaveNoTemporaryFilesBehind) {
  FillState();
  ASSERT_TRUE(SaveConfig());
  ASSERT_TRUE(SaveComposition());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fFolder)) {
    EXPECT_EQ(entry.path().filename(), "Tunesorter.conf");
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A single-value save that read the file before a full save and wrote it back after would
// undo the full save: each read-modify-write must be whole.
TEST_F(Settings, ConcurrentSavesNeverLoseAFullSave) {
  FillState();
  ASSERT_TRUE(SaveConfig());
  std::atomic<bool> stop{false};
  // Saves in a tight loop with its result ignored; any message it raises reaches the hook from
  // this thread, under the fixture's lock.
  std::thread composer([&stop] {
    while (!stop) SaveComposition();
  });
  // Each of the 60 rounds writes a new ColorScheme and checks that the file, read a millisecond
  // later, still holds it.
  for (int round = 0; round < 60; ++round) {
    AppState.sColorScheme = "Scheme" + std::to_string(round);
    ASSERT_TRUE(SaveConfig());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string text = ReadFile();
    ASSERT_NE(text.find("<ColorScheme>Scheme" + std::to_string(round) + "</ColorScheme>"),
              std::string::npos)
        << "round " << round;
  }
  stop = true;
  composer.join();
  EXPECT_THAT(Messages(), IsEmpty());
}

// The float is widened to double and printed with 15 significant digits, with trailing zeros
// dropped. For example, 0.7f (0.69999998807907104...) gives 0.699999988079071, and small values
// use an uppercase E, as in 9.99999974737875E-6.
TEST(SettingsValues, VolumeTextHasFifteenSignificantDigits) {
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.100000001490116"},
      {0.0f, "0"},
      {1.0f, "1"},
      {0.5f, "0.5"},
      {0.7f, "0.699999988079071"},
      {0.00001f, "9.99999974737875E-6"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(VolumeToSettingsText(value), text) << value;
}

// Repeated additions of 0.1f carry accumulated rounding, yet each volume's text, with a point or a
// comma, must read back to the identical float.
TEST(SettingsValues, VolumeReadsBackToTheSameSingleWithEitherSeparator) {
  for (float volume = 0.0f; volume <= 1.0f; volume += 0.1f) {
    const std::string text = VolumeToSettingsText(volume);
    EXPECT_EQ(SettingsTextToVolume(text), volume) << text;
    std::string comma = text;
    if (const size_t dot = comma.find('.'); dot != std::string::npos) comma[dot] = ',';
    EXPECT_EQ(SettingsTextToVolume(comma), volume) << comma;
  }
  EXPECT_EQ(SettingsTextToVolume("1E-5"), 0.00001f);
  EXPECT_FALSE(SettingsTextToVolume(""));
  EXPECT_FALSE(SettingsTextToVolume("0.5x"));
  EXPECT_FALSE(SettingsTextToVolume("inf"));
}

// Selects a locale whose decimal separator is a comma for LC_NUMERIC, compiling one into a
// temporary folder when none is installed. False when that is impossible here.
bool SelectCommaLocale(const std::string& AFolder) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
  // Without the locale's source definition, localedef cannot build it, and the test is skipped.
  if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return false;
  std::filesystem::create_directories(AFolder);
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + AFolder + "/de_DE.utf8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  // LOCPATH makes glibc look for locales in AFolder, where localedef put the compiled one.
  setenv("LOCPATH", AFolder.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST_F(Settings, VolumeIsWrittenWithTheLocaleDecimalSeparatorAndReadBack) {
  // Copied into a string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!SelectCommaLocale(fFolder + "locale")) GTEST_SKIP() << "no decimal-comma locale here";
  AppState.sgVolume = 0.1f;
  AppState.sgLastVolume = 0.5f;
  // Asserted only after the locale and LOCPATH are restored, so a failed save cannot leave later
  // tests in the comma locale.
  const bool savedOk = SaveConfig();
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LOCPATH");
  ASSERT_TRUE(savedOk);
  const std::string text = ReadFile();
  EXPECT_NE(text.find("<Volume>0,100000001490116</Volume>"), std::string::npos) << text;
  EXPECT_NE(text.find("<LastVolume>0,5</LastVolume>"), std::string::npos) << text;
  ResetState();
  LoadSettings();  // now with a decimal point
  EXPECT_EQ(AppState.sgVolume, 0.1f);
  EXPECT_EQ(AppState.sgLastVolume, 0.5f);
}

// Written as -1 and 0. When read, -1, 1 and 2 are true, true and false match in any case, and
// surrounding spaces are allowed; empty or other text gives no value.
TEST(SettingsValues, BooleansAreWrittenAsMinusOneAndZeroAndReadLeniently) {
  EXPECT_EQ(BoolToSettingsText(true), "-1");
  EXPECT_EQ(BoolToSettingsText(false), "0");
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"-1", true},       {"0", false},          {"1", true},          {"2", true},
      {"True", true},     {"true", true},        {"FALSE", false},     {" -1 ", true},
      {"", std::nullopt}, {"yes", std::nullopt}, {"1x", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(SettingsTextToBool(text), value) << text;
}

// Read as an integer and cut to its low byte: 258 gives 2 and -1 gives 255. A plus sign is
// accepted, while a fraction or a number too large to read gives no value.
TEST(SettingsValues, ByteValuesAreTruncatedIntegers) {
  const std::pair<const char*, std::optional<uint8_t>> cases[] = {
      {"0", 0},           {"4", 4},
      {"258", 2},         {"-1", 255},
      {"+3", 3},          {"3000000000", std::nullopt},
      {"", std::nullopt}, {"1.5", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(SettingsTextToByte(text), value) << text;
}

}  // namespace
}  // namespace tunesorter::test
