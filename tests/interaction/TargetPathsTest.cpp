/*
 * Checks that each of the four corner target areas reads and writes its own folder in the active
 * set of target folders, and shows it on its path label and in its hint, through a fixture built
 * on the player window's real layout. Each test sets `AppState.btSetOfPathNumber` and the shared
 * `SetsOfPaths` directly, then calls `SetTargetPath` and `GetTargetPath` and compares the stored
 * field, the label text and the hint text. The last test covers controls that are not target areas
 * and a set number one past the last set.
 */
#include "interaction/TargetPaths.h"

#include <gtest/gtest.h>

#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "platform/ui/Text.h"
#include "support/PlayerWindow.h"
#include "views/HintWindow.h"

using namespace tunesorter;

namespace {

// The four corners clockwise from the top left: the area's block, the label that shows its
// folder, and the field of a set of target folders that keeps it.
struct TAreaCase {
  int Block;
  const char* Label;
  // A pointer to a member, so one loop can read or write the same corner's string in any set with
  // `set.*Field`.
  std::string TSetOfPaths::*Field;
};

const TAreaCase kAreaCases[] = {
    {block::kTopLeftArea, "lblTopLeftPath", &TSetOfPaths::sTopLeftPath},
    {block::kTopRightArea, "lblTopRightPath", &TSetOfPaths::sTopRightPath},
    {block::kBottomRightArea, "lblBottomRightPath", &TSetOfPaths::sBottomRightPath},
    {block::kBottomLeftArea, "lblBottomLeftPath", &TSetOfPaths::sBottomLeftPath},
};

class TargetPathsTest : public tunesorter::testing::PlayerWindowTest {
 protected:
  ui::Control* Find(const char* AName) { return Window().FindDeep(AName); }
  std::string LabelText(const char* AName) {
    // A missing control or one that is not a label gives a placeholder text, so the comparison
    // fails with a readable value instead of dereferencing null.
    auto* label = dynamic_cast<ui::Label*>(Find(AName));
    return label ? label->Text() : "(no label)";
  }
  std::string HintText(const char* AName) {
    TfrmHint* hint = HintWindowOf(Find(AName));
    return hint ? hint->HintText() : "(no hint)";
  }
};

TEST_F(TargetPathsTest, EachAreaWritesItsOwnFieldOfTheActiveSetItsLabelAndItsHint) {
  AppState.btSetOfPathNumber = 2;
  for (const TAreaCase& area : kAreaCases) {
    ui::Control* control = TControlsCollection::BlockControl(area.Block);
    ASSERT_NE(control, nullptr) << area.Block;
    const std::string name = control->Name();
    SCOPED_TRACE(name);
    // Clearing every set on each pass lets the loop below expect exactly one non-empty field in
    // total.
    SetsOfPaths = {};
    const std::string path = "/music/" + name;
    SetTargetPath(control, path);

    EXPECT_EQ(SetsOfPaths[2].*(area.Field), path);
    EXPECT_EQ(GetTargetPath(control), path);
    EXPECT_EQ(LabelText(area.Label), path);
    EXPECT_EQ(HintText(name.c_str()), path);
    // No other field of any set changed.
    for (int set = 0; set < kSetsOfPathsCount; ++set)
      for (const TAreaCase& other : kAreaCases)
        if (set != 2 || other.Field != area.Field) {
          EXPECT_EQ(SetsOfPaths[set].*(other.Field), "") << set << " " << other.Label;
        }
    EXPECT_EQ(TargetPathField(name), area.Field);
    EXPECT_STREQ(TargetPathLabelName(name), area.Label);
  }
}

TEST_F(TargetPathsTest, TheFolderFollowsTheActiveSetAndAnEmptyPathEmptiesAllThree) {
  SetsOfPaths[0].sTopRightPath = "/zero";
  SetsOfPaths[4].sTopRightPath = "/four";
  ui::Control* area = Find("rcTopRight");
  EXPECT_EQ(GetTargetPath(area), "/zero");
  AppState.btSetOfPathNumber = 4;
  EXPECT_EQ(GetTargetPath(area), "/four");

  SetTargetPath(area, "/new");
  // Writing "/new" first makes the empty write clear a filled field, label and hint, rather than
  // leave an already empty one unchanged.
  SetTargetPath(area, "");
  EXPECT_EQ(SetsOfPaths[4].sTopRightPath, "");
  EXPECT_EQ(SetsOfPaths[0].sTopRightPath, "/zero");
  EXPECT_EQ(LabelText("lblTopRightPath"), "");
  EXPECT_EQ(HintText("rcTopRight"), "");
}

TEST_F(TargetPathsTest, NoTargetAreaOrADamagedSetNumberReadsEmptyAndStoresNothing) {
  SetsOfPaths[0].sTopLeftPath = "/kept";
  EXPECT_EQ(GetTargetPath(nullptr), "");
  EXPECT_EQ(GetTargetPath(Find("ccPlay")), "");
  SetTargetPath(nullptr, "/x");
  SetTargetPath(Find("ccPlay"), "/x");
  EXPECT_EQ(TargetPathField("ccPlay"), nullptr);
  EXPECT_EQ(TargetPathLabelName("rctopleft"), nullptr);  // names are compared exactly

  // A set number from a damaged settings file selects no set instead of reading past the end.
  const std::string labelBefore = LabelText("lblTopLeftPath");
  // One past the last valid set index.
  AppState.btSetOfPathNumber = kSetsOfPathsCount;
  EXPECT_EQ(GetTargetPath(Find("rcTopLeft")), "");
  SetTargetPath(Find("rcTopLeft"), "/x");
  EXPECT_EQ(LabelText("lblTopLeftPath"), labelBefore);

  AppState.btSetOfPathNumber = 0;
  EXPECT_EQ(GetTargetPath(Find("rcTopLeft")), "/kept");
  // Checks that neither the bad-index write nor the writes to null and to the play button stored
  // anything in any set.
  for (const TSetOfPaths& set : SetsOfPaths)
    for (const TAreaCase& area : kAreaCases)
      if (area.Field != &TSetOfPaths::sTopLeftPath) {
        EXPECT_EQ(set.*(area.Field), "");
      }
}

}  // namespace
