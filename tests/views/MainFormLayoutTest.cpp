/*
 * Tests the main window layout. Controls() must name every control of the window exactly once.
 * Build must give the form its caption, its 820 by 444 size, transparency and a desktop-centred
 * position. It also gives the play circle, the remote-connection indicator and the labels their
 * fixed places and starting texts. The geometry test checks that each corner target is the child
 * nearest its corner and large enough. It also checks that every child keeps a margin inside the
 * window, so that moving outward while playing never pushes it off the window.
 */
#include "views/MainFormLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/ui/Text.h"

using namespace tunesorter;

TEST(MainFormLayout, HasEveryControlOfTheWindowOnce) {
  const char* names[] = {"ccPlay",
                         "rcTopLeft",
                         "rcTopRight",
                         "rcBottomLeft",
                         "rcBottomRight",
                         "rcNextTrack",
                         "rcNextNSeconds",
                         "rcPrevTrack",
                         "rcPrevNSeconds",
                         "rcTimeLineCaret",
                         "rcTimeLine",
                         "rcVolumeCaret",
                         "rcVolume",
                         "ccClose",
                         "ccRolldown",
                         "ccBackToLastMainPath",
                         "ccChangeView",
                         "ccCopyMode",
                         "ccMoveMode",
                         "ccMarkMode",
                         "ccDuplicateMode",
                         "ccSetOfPathsNumber1",
                         "ccSetOfPathsNumber2",
                         "ccSetOfPathsNumber3",
                         "ccSetOfPathsNumber4",
                         "rcInfoPanel",
                         "ccSound",
                         "lblComposition",
                         "lblFileName",
                         "ccRemoteControlConnection",
                         "lblCurrentCompositionTime",
                         "lblDurationCompositionTime",
                         "lblTopLeftPath",
                         "lblTopRightPath",
                         "lblBottomLeftPath",
                         "lblBottomRightPath",
                         "loTimeLine",
                         "loVolume"};
  const auto list = MainFormLayout::Controls();
  // A multiset counts duplicates, so a name listed twice fails with a count of 2.
  std::multiset<std::string> seen;
  for (const auto& info : list) seen.insert(info.Name);
  for (const char* name : names) EXPECT_EQ(seen.count(name), 1u) << name;
  // An equal size means the layout has no control beyond the expected names.
  EXPECT_EQ(list.size(), std::size(names));
}

TEST(MainFormLayout, FixedPlacesAndTexts) {
  ui::Form form;
  MainFormLayout::Build(form);
  EXPECT_EQ(form.Caption(), "Tunesorter");
  EXPECT_EQ(form.Width(), 820);
  EXPECT_EQ(form.Height(), 444);
  EXPECT_TRUE(form.Transparency());
  EXPECT_EQ(form.Position(), ui::FormPosition::DesktopCenter);

  ui::Control* play = form.FindDeep("ccPlay");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->Kind(), ui::ControlKind::Circle);
  EXPECT_EQ(play->Size(), (ui::SizeF{200, 200}));
  EXPECT_EQ(form.ChildList().back(), play) << "the play circle is in front";
  // Centred horizontally.
  EXPECT_FLOAT_EQ(play->X() + play->Width() / 2, 410);

  ui::Control* remote = form.FindDeep("ccRemoteControlConnection");
  ASSERT_NE(remote, nullptr);
  // A fixed 25 by 25 square near the bottom-left.
  EXPECT_EQ(remote->BoundsInParent(), (ui::RectF{78, 390, 103, 415}));

  struct {
    const char* name;
    const char* text;
  } texts[] = {{"lblComposition", "Title:"},           {"lblFileName", "File:"},
               {"lblCurrentCompositionTime", "00:00"}, {"lblDurationCompositionTime", "00:00"},
               {"lblTopLeftPath", "Not defined"},      {"lblTopRightPath", "Not defined"},
               {"lblBottomLeftPath", "Not defined"},   {"lblBottomRightPath", "Not defined"}};
  for (const auto& t : texts) {
    auto* label = dynamic_cast<ui::Label*>(form.FindDeep(t.name));
    ASSERT_NE(label, nullptr) << t.name;
    EXPECT_EQ(label->Text(), t.text) << t.name;
  }
  // The path labels belong to their target areas (a label stands for its parent).
  EXPECT_EQ(form.FindDeep("lblTopLeftPath")->Parent()->Name(), "rcTopLeft");
  EXPECT_EQ(form.FindDeep("lblBottomRightPath")->Parent()->Name(), "rcBottomRight");
  EXPECT_EQ(form.FindDeep("lblComposition")->Parent()->Name(), "rcInfoPanel");
}

TEST(MainFormLayout, CornersFillTheCornersAndEverythingHasRoomToSpread) {
  ui::Form form;
  MainFormLayout::Build(form);
  // Each corner target is the control nearest its window corner, and large.
  struct {
    const char* name;
    ui::PointF corner;
  } corners[] = {{"rcTopLeft", {0, 0}},
                 {"rcTopRight", {820, 0}},
                 {"rcBottomLeft", {0, 444}},
                 {"rcBottomRight", {820, 444}}};
  // For each corner, the distance is the Manhattan distance from the window corner to the matching
  // corner of the control's rectangle. For the top-right target that is its Right and Top. Every
  // other direct child must be strictly farther away. The area floor is 200 × 120 = 24000.
  for (const auto& c : corners) {
    ui::Control* target = form.FindDeep(c.name);
    ASSERT_NE(target, nullptr);
    EXPECT_GE(target->Width() * target->Height(), 200.0f * 120.0f) << c.name;
    ui::RectF r = target->AbsoluteRect();
    const float cx = c.corner.X == 0 ? r.Left : r.Right;
    const float cy = c.corner.Y == 0 ? r.Top : r.Bottom;
    const float distance = std::abs(cx - c.corner.X) + std::abs(cy - c.corner.Y);
    // Only the form's direct children are compared, so labels nested in the areas do not compete.
    for (ui::Control* other : form.ChildList()) {
      if (other == target) continue;
      ui::RectF o = other->AbsoluteRect();
      const float ox = c.corner.X == 0 ? o.Left : o.Right;
      const float oy = c.corner.Y == 0 ? o.Top : o.Bottom;
      EXPECT_GT(std::abs(ox - c.corner.X) + std::abs(oy - c.corner.Y), distance)
          << other->Name() << " is nearer to the corner than " << c.name;
    }
  }
  // Playing moves controls outwards by up to 20 (40 horizontally for previous/next): all
  // of them must stay inside the window.
  for (ui::Control* c : form.ChildList()) {
    ui::RectF r = c->AbsoluteRect();
    if (c->Name() == "ccPlay") continue;
    // The 40-pixel margin replaces the left bound only for previous-track and the right bound only
    // for next-track. Their top and bottom keep the margin of 20.
    EXPECT_GE(r.Left, c->Name() == "rcPrevTrack" ? 40 : 0) << c->Name();
    EXPECT_LE(r.Right, 820 - (c->Name() == "rcNextTrack" ? 40 : 0)) << c->Name();
    EXPECT_GE(r.Top, 20) << c->Name();
    EXPECT_LE(r.Bottom, 444 - 20) << c->Name();
  }
}
