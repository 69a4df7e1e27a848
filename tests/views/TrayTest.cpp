// The tray menu and the tray icon: "Play" and "Pause" following the play state, "Close" closing
// through the close control of the active window, the hint cut at 127 characters and following
// the title refresh, and the icon's buttons reaching the roll-down and the menu.
#include <gtest/gtest.h>

#include <string>

#include "interaction/MouseHandlers.h"
#include "playback/PlayControl.h"
#include "playback/RefreshTitleThread.h"
#include "support/PlayerWindow.h"
#include "views/MainMenus.h"
#include "views/TrayIcon.h"
#include "views/TrayMenu.h"

namespace tunesorter {
namespace {

class TrayTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    BuildTrayMenu();
  }
  void TearDown() override {
    FreeTrayIcon();
    FreeTrayMenu();
    SetPopupHook(nullptr);
    MouseActions().ApplicationVisible = nullptr;
    PlayerWindowTest::TearDown();
  }
  TItemRectangle* Item(const std::string& AName) {
    return TrayMenu()->TopLevel().FindItem(AName);
  }
};

TEST_F(TrayTest, TheItemsFollowThePlayStateAndKeepTheirPlaces) {
  struct Case {
    TPlayState State;
    bool Play, Pause;
  };
  const Case cases[] = {{psPlay, false, true}, {psPause, true, false}, {psStop, true, false},
                        {psPlay, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.State));
    TControlFunctions::IconMenuChange(c.State);
    EXPECT_EQ(Item("Play")->Visible(), c.Play);
    EXPECT_EQ(Item("Pause")->Visible(), c.Pause);
  }
  // The menu's table: the sub-menu under "Control", "Undo", then the separator and "Close".
  TPopupMenuForm& top = TrayMenu()->TopLevel().PopupForm();
  ASSERT_EQ(top.Items().size(), 4u);
  EXPECT_EQ(top.Items()[0]->Label().Text(), "Control >>");
  EXPECT_EQ(top.Items()[1]->Name(), "Undo");
  EXPECT_EQ(top.Items()[3]->Name(), "Close");
  const auto* sub = top.Items()[0]->fPopupMenuThread;
  ASSERT_NE(sub, nullptr);
  std::string names;
  for (const TItemRectangle* item : sub->PopupForm().Items()) names += item->Name() + " ";
  EXPECT_EQ(names, "Play Pause SplitterPlay Next Previous ");

  // A menu built after a change takes the latest state at once.
  FreeTrayMenu();
  TControlFunctions::IconMenuChange(psPlay);
  BuildTrayMenu();
  EXPECT_FALSE(Item("Play")->Visible());
  EXPECT_TRUE(Item("Pause")->Visible());
}

TEST_F(TrayTest, CloseClicksTheCloseControlOfTheActiveWindow) {
  int clicks = 0;
  ui::Control* close = TControlsCollection::CloseButton(&Window());
  ASSERT_NE(close, nullptr);
  close->OnClick = [&](ui::Control& ASender) {
    EXPECT_EQ(&ASender, close);
    ++clicks;
  };
  Item("Close")->OnClick(*Item("Close"));
  EXPECT_TRUE(WaitUntil([&] { return clicks == 1; }, 3000));
}

TEST_F(TrayTest, TheHintIsCutAndFollowsTheTitleAndTheButtonsReachTheirActions) {
  CreateTrayIcon();
  ui::TrayIcon* icon = TrayIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Hint(), "Tunesorter");

  // A file outside the play list has no title: the hint is the title's and the file's line.
  AppState.sComposition = "/music/" + std::string(200, 'f') + ".mp3";
  RefreshTitleNow();
  const std::string expected = "Title: \n\rFile: /music/" + std::string(127 - 22, 'f');
  EXPECT_EQ(icon->Hint(), expected);

  bool visible = true;
  MouseActions().ApplicationVisible = [&](bool AVisible) { visible = AVisible; };
  std::string opened;
  SetPopupHook([&](const TPopupRequest& ARequest) { opened = ARequest.Menu; });
  AppState.bAppVisible = true;
  icon->Click(ui::MouseButton::Left);
  EXPECT_FALSE(visible);
  AppState.bAppVisible = false;
  icon->Click(ui::MouseButton::Left);
  EXPECT_TRUE(visible);
  EXPECT_EQ(opened, "");
  icon->Click(ui::MouseButton::Right);
  EXPECT_EQ(opened, kTrayMenuName);
  icon->Click(ui::MouseButton::Middle);
  EXPECT_TRUE(visible);
}

TEST(TrayHint, TheHintIsCutAt127CharactersWithoutSplittingOne) {
  struct Case {
    std::string Hint;
    std::string Shown;
  };
  const std::string u127(127, 'u');
  // U+1D11E (a musical clef) takes two units of the tray's limit.
  const std::string clef = "\xF0\x9D\x84\x9E";
  const Case cases[] = {
      {"", ""},
      {u127, u127},
      {u127 + "v", u127},
      {std::string(126, 'u') + clef, std::string(126, 'u')},
      {std::string(125, 'u') + clef + "x", std::string(125, 'u') + clef},
      {std::string(128, 'u').replace(0, 2, "\xC3\xA4") + "z", "\xC3\xA4" + std::string(126, 'u')},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::CutHint(c.Hint), c.Shown) << c.Hint.size();
}

}  // namespace
}  // namespace tunesorter
