// The threaded popup menu: the width rule, items stacked without gaps, placement by the
// taskbar's edge, a sub-menu's action closing both levels, the hide delay, and the search of
// ItemVisible.
#include "views/PopupMenu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/ui/Screen.h"

namespace tunesorter {
namespace {

bool ServeUntil(const std::function<bool()>& ADone, int AMs) {
  MainThread::ServeUntil(ADone, AMs, 5);
  return ADone();
}
void Serve(int AMs) {
  MainThread::ServeUntil([] { return false; }, AMs, 5);
}

// A point on the item's text (the rectangle is wider than the window that clips it).
ui::PointF CentreOf(const ui::Control& AControl) {
  return AControl.LocalToScreen({20, AControl.Height() / 2});
}

TEST(PopupMenuRules, TheWidthCountsTheLongestTextWithoutUnderscores) {
  struct Case {
    std::vector<std::string> Texts;
    float CharWidth;
    int Width;
  };
  const Case cases[] = {
      {{"Play", "Pause", "-", "Next", "Previous"}, 7.0f, 8 * 7 + 50},
      {{"Control >>", "-", "Close"}, 7.4f, 10 * 7 + 50},       // the width of "A" rounded
      {{"a_very_long_hidden_name", "Go"}, 8.0f, 2 * 8 + 50},    // "_" texts do not count
      {{"-"}, 9.0f, 1 * 9 + 50},                                // a separator is one character
      {{"\xC3\xA4\xC3\xB6\xC3\xBC"}, 10.0f, 3 * 10 + 50},       // characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(MenuWidth(c.Texts, c.CharWidth), c.Width) << c.Texts[0];
}

TEST(PopupMenuRules, TheMenuIsPlacedAgainstTheTaskbar) {
  const ui::RectF screen{0, 0, 1000, 800};
  struct Case {
    const char* Name;
    ui::RectF Available;
    int X, Y;
    TTaskbarEdge Edge;
    TMenuPlace Place;
  };
  const int W = 100, H = 200;
  const Case cases[] = {
      // Bottom panel 40 high: a menu reaching into it ends at its top.
      {"bottom, overlapping", {0, 0, 1000, 760}, 900, 700, TTaskbarEdge::Bottom, {800, 560}},
      {"bottom, above it", {0, 0, 1000, 760}, 900, 100, TTaskbarEdge::Bottom, {800, 100}},
      // Top panel 30 high: never above its bottom edge.
      {"top", {0, 30, 1000, 800}, 900, 10, TTaskbarEdge::Top, {800, 30}},
      {"top, below it", {0, 30, 1000, 800}, 900, 50, TTaskbarEdge::Top, {800, 50}},
      // Left panel 50 wide.
      {"left", {50, 0, 1000, 800}, 20, 700, TTaskbarEdge::Left, {50, 600}},
      // Right panel from 950.
      {"right", {0, 0, 950, 800}, 980, 100, TTaskbarEdge::Right, {850, 100}},
      // No panel: left of the point, above it when it would not fit below, on the screen.
      {"none", {0, 0, 1000, 800}, 50, 700, TTaskbarEdge::None, {50, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTaskbar bar = TaskbarOf(screen, c.Available);
    EXPECT_EQ(bar.Edge, c.Edge);
    const TMenuPlace place = PlaceMenu(bar, screen, c.X, c.Y, W, H);
    EXPECT_EQ(place.Left, c.Place.Left);
    EXPECT_EQ(place.Top, c.Place.Top);
  }
}

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::SetCursorPos({5, 5}); }

  // "Control" (Play, Pause, separator, Next), a separator, "Close".
  TPopupMenuItems Items(uint16_t) {
    TPopupMenuItems sub = {
        {"Play", "Play", 0, true, [this] { fRan.push_back("Play"); }, {}},
        {"Pause", "Pause", 0, true, [this] { fRan.push_back("Pause"); }, {}},
        {"SplitterPlay", "-", 0, true, {}, {}},
        {"Next", "Next", 0, true, [this] { fRan.push_back("Next"); }, {}},
    };
    return {
        {"Control", "Control", 0, true, {}, sub},
        {"SplitterClose", "-", 0, true, {}, {}},
        {"Close", "Close", 0, true, [this] { fRan.push_back("Close"); }, {}},
    };
  }
  static TPopupMenuForm& FormOf(TPopupMenu& AMenu) { return AMenu.TopLevel().PopupForm(); }
  static TPopupMenuForm& SubFormOf(TPopupMenu& AMenu) {
    return AMenu.TopLevel().FindItem("Control")->fPopupMenuThread->PopupForm();
  }
  // A click on the item: the pointer goes over it first, as a user's would.
  static void Click(TPopupMenu& AMenu, const std::string& AName) {
    TItemRectangle* item = AMenu.TopLevel().FindItem(AName);
    ASSERT_NE(item, nullptr);
    ui::SetCursorPos(CentreOf(*item));
    item->OnClick(*item);
  }

  std::vector<std::string> fRan;
};

TEST_F(PopupMenuTest, HiddenItemsLeaveNoGapAndTheWindowFitsTheVisibleItems) {
  TPopupMenu menu(Items(1000), ">>", 1000);
  TPopupMenuForm& form = FormOf(menu);
  EXPECT_EQ(form.FindItem("Control")->Label().Text(), "Control >>");

  menu.ItemVisible("SplitterClose", false);
  menu.ItemVisible("Pause", false);  // found in the sub-menu
  menu.Open(600, 400);
  ASSERT_TRUE(ServeUntil([&] { return form.IsVisible(); }, 3000));
  EXPECT_FLOAT_EQ(form.FindItem("Control")->Y(), 0);
  EXPECT_FLOAT_EQ(form.FindItem("Close")->Y(), TItemRectangle::kHeight);
  EXPECT_FLOAT_EQ(form.Height(), 2 * TItemRectangle::kHeight);
  EXPECT_FALSE(SubFormOf(menu).FindItem("Pause")->Visible());
  EXPECT_TRUE(SubFormOf(menu).FindItem("Play")->Visible());
  // "Control >>" is the longest text.
  EXPECT_EQ(form.Width(),
            10 * ui::Nearest(ui::TextWidth("A", form.FindItem("Close")->Label().GetFont())) + 50);

  // Shown again, the separator takes its place back.
  menu.ItemVisible("SplitterClose", true);
  form.FormShow(600, 400);
  EXPECT_FLOAT_EQ(form.FindItem("Close")->Y(),
                  TItemRectangle::kHeight + TItemRectangle::kSeparatorHeight);
}

TEST_F(PopupMenuTest, ASubMenuActionRunsAndClosesBothLevels) {
  TPopupMenu menu(Items(1000), ">>", 1000);
  menu.Open(600, 400);
  TPopupMenuForm& top = FormOf(menu);
  TPopupMenuForm& sub = SubFormOf(menu);
  ASSERT_TRUE(ServeUntil([&] { return top.IsVisible(); }, 3000));
  Click(menu, "Control");
  ASSERT_TRUE(ServeUntil([&] { return sub.IsVisible(); }, 3000));
  EXPECT_TRUE(top.IsVisible());  // stays behind the sub-menu
  EXPECT_TRUE(fRan.empty());

  Click(menu, "Next");
  ASSERT_TRUE(ServeUntil([&] { return !sub.IsVisible() && !top.IsVisible(); }, 3000));
  EXPECT_EQ(fRan, std::vector<std::string>{"Next"});

  // The menu opens again, and a top-level action closes it too.
  menu.Open(600, 400);
  ASSERT_TRUE(ServeUntil([&] { return top.IsVisible(); }, 3000));
  Click(menu, "Close");
  ASSERT_TRUE(ServeUntil([&] { return !top.IsVisible(); }, 3000));
  EXPECT_EQ(fRan, (std::vector<std::string>{"Next", "Close"}));
}

TEST_F(PopupMenuTest, LevelsHideAfterTheDelayAwayFromThemAndStayWhileTheCursorIsOver) {
  TPopupMenu menu(Items(300), ">>", 300);
  TPopupMenuForm& top = FormOf(menu);
  TPopupMenuForm& sub = SubFormOf(menu);
  menu.Open(600, 400);
  ASSERT_TRUE(ServeUntil([&] { return top.IsVisible(); }, 3000));
  ui::SetCursorPos(CentreOf(*top.FindItem("Close")));
  Serve(800);
  EXPECT_TRUE(top.IsVisible());

  // The sub-menu: left alone it hides, and the top level (cursor away too) after it.
  Click(menu, "Control");
  ASSERT_TRUE(ServeUntil([&] { return sub.IsVisible(); }, 3000));
  ui::SetCursorPos({1, 1});
  ASSERT_TRUE(ServeUntil([&] { return !sub.IsVisible(); }, 3000));
  EXPECT_TRUE(top.IsVisible());
  ASSERT_TRUE(ServeUntil([&] { return !top.IsVisible(); }, 3000));
  EXPECT_TRUE(fRan.empty());
}

}  // namespace
}  // namespace tunesorter
