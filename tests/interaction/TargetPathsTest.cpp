#include "interaction/TargetPaths.h"

#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "support/PlayerWindow.h"
#include "views/HintWindow.h"

using namespace tunesorter;

namespace {

struct TAreaCase {
  const char* Area;
  const char* Label;
  std::string TSetOfPaths::*Field;
};

const TAreaCase kAreaCases[] = {
    {"rcTopLeft", "lblTopLeftPath", &TSetOfPaths::sTopLeftPath},
    {"rcTopRight", "lblTopRightPath", &TSetOfPaths::sTopRightPath},
    {"rcBottomLeft", "lblBottomLeftPath", &TSetOfPaths::sBottomLeftPath},
    {"rcBottomRight", "lblBottomRightPath", &TSetOfPaths::sBottomRightPath},
};

class TargetPathsTest : public tunesorter::testing::PlayerWindowTest {
 protected:
  ui::Control* Find(const char* AName) { return Window().FindDeep(AName); }
  std::string LabelText(const char* AName) {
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
    SCOPED_TRACE(area.Area);
    SetsOfPaths = {};
    const std::string path = std::string("/music/") + area.Area;
    SetTargetPath(Find(area.Area), path);

    EXPECT_EQ(SetsOfPaths[2].*(area.Field), path);
    EXPECT_EQ(GetTargetPath(Find(area.Area)), path);
    EXPECT_EQ(LabelText(area.Label), path);
    EXPECT_EQ(HintText(area.Area), path);
    // No other field of any set changed.
    for (int set = 0; set < kSetsOfPathsCount; ++set)
      for (const TAreaCase& other : kAreaCases)
        if (set != 2 || other.Field != area.Field) {
          EXPECT_EQ(SetsOfPaths[set].*(other.Field), "") << set << " " << other.Area;
        }
    EXPECT_EQ(TargetPathField(area.Area), area.Field);
    EXPECT_STREQ(TargetPathLabelName(area.Area), area.Label);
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
  AppState.btSetOfPathNumber = kSetsOfPathsCount;
  EXPECT_EQ(GetTargetPath(Find("rcTopLeft")), "");
  SetTargetPath(Find("rcTopLeft"), "/x");
  EXPECT_EQ(LabelText("lblTopLeftPath"), labelBefore);

  AppState.btSetOfPathNumber = 0;
  EXPECT_EQ(GetTargetPath(Find("rcTopLeft")), "/kept");
  for (const TSetOfPaths& set : SetsOfPaths)
    for (const TAreaCase& area : kAreaCases)
      if (area.Field != &TSetOfPaths::sTopLeftPath) {
        EXPECT_EQ(set.*(area.Field), "");
      }
}

}  // namespace
