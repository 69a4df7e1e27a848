// The play-state rendering: the picture of the play control and the spreading of the controls
// around it, on the main window (by 20) and on a play-list window (by 5).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "interaction/ControlsCollection.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Shapes.h"
#include "support/PlayerWindow.h"
#include "views/BaseForm.h"
#include "views/ColorScheme.h"
#include "views/PlayStateRendering.h"

namespace tunesorter {
namespace {

using Positions = std::map<std::string, ui::PointF>;

Positions Snapshot(ui::Form& AWindow) {
  Positions positions;
  AWindow.ForEach([&positions](ui::Control& AControl) {
    if (!AControl.Name().empty()) positions[AControl.Name()] = AControl.Position();
  });
  return positions;
}

struct TExpectedMove {
  const char* Name;
  float DxMain, DyMain;  // multiples of d on the main window
  float DxList, DyList;  // multiples of d on the play-list window
};

// The shift table written out by control name, independently of the code's table.
const TExpectedMove kMoves[] = {
    {"rcPrevTrack", -2, 0, -2, 0},
    {"rcPrevNSeconds", -1, 0, -1, 0},
    {"rcNextTrack", 2, 0, 2, 0},
    {"rcNextNSeconds", 1, 0, 1, 0},
    {"rcTopLeft", -1, -1, -1, -1},
    {"rcBottomLeft", -1, 1, -1, 1},
    {"rcTopRight", 1, -1, 1, -1},
    {"rcBottomRight", 1, 1, 1, 1},
    {"ccMarkMode", 0, -1, -2, -1},
    {"ccDuplicateMode", 0, -1, -2, -1},
    {"ccChangeView", 0, -1, -2, -1},
    {"ccCopyMode", 0, -1, -2, -1},
    {"ccMoveMode", 0, -1, -2, -1},
    {"ccClose", 0, -1, 2, -1},
    {"ccRolldown", 0, -1, 2, -1},
    {"ccBackToLastMainPath", 0, -1, 2, -1},
    {"ccSetOfPathsNumber1", 0, -1, 0, -1},
    {"ccSetOfPathsNumber2", 0, -1, 0, -1},
    {"ccSetOfPathsNumber3", 0, -1, 0, -1},
    {"ccSetOfPathsNumber4", 0, -1, 0, -1},
    {"loTimeLine", 0, 1, 0, 1},
    {"loVolume", 0, 1, 0, 1},
    {"ccSound", 0, 1, 0, 1},
    {"rcInfoPanel", 0, -1, 0, -1},
    {"ccRemoteControlConnection", 0, 1, 0, 1},
};

// Checks that every control of AAfter sits where ABefore plus the table's move by d puts it;
// controls outside the table (the play control, children of moved controls) stay put.
void ExpectMoved(const Positions& ABefore, const Positions& AAfter, float AD, bool APlayList) {
  for (const auto& [name, before] : ABefore) {
    float dx = 0, dy = 0;
    for (const TExpectedMove& move : kMoves) {
      if (name != move.Name) continue;
      dx = (APlayList ? move.DxList : move.DxMain) * AD;
      dy = (APlayList ? move.DyList : move.DyMain) * AD;
    }
    const ui::PointF after = AAfter.at(name);
    EXPECT_FLOAT_EQ(after.X, before.X + dx) << name;
    EXPECT_FLOAT_EQ(after.Y, before.Y + dy) << name;
  }
}

TEST(PlayStateShiftAmountTest, TableOfTransitions) {
  struct TCase {
    TPlayState Rendered, New;
    int Main, PlayList;
  };
  const TCase cases[] = {
      {psPause, psPlay, 20, 5},   {psStop, psPlay, 20, 5},   {psPlay, psPlay, 0, 0},
      {psPlay, psPause, -20, -5}, {psPlay, psStop, -20, -5}, {psPause, psPause, 0, 0},
      {psPause, psStop, 0, 0},    {psStop, psPause, 0, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PlayStateShiftAmount(c.Rendered, c.New, false), c.Main)
        << int(c.Rendered) << " -> " << int(c.New);
    EXPECT_EQ(PlayStateShiftAmount(c.Rendered, c.New, true), c.PlayList)
        << int(c.Rendered) << " -> " << int(c.New);
  }
}

class PlayStateRenderingTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    fSavedPictures = std::make_unique<TSchemePictures>(SchemePictures);
    SchemePictures.MainPlay = ui::Picture::Filled(4, 4, 0xFF00FF00);
    SchemePictures.MainPause = ui::Picture::Filled(4, 4, 0xFFFF0000);
    SchemePictures.PlayListPlay = ui::Picture::Filled(4, 4, 0xFF0000FF);
    SchemePictures.PlayListPause = ui::Picture::Filled(4, 4, 0xFF00FFFF);
  }
  void TearDown() override {
    SchemePictures = *fSavedPictures;
    PlayerWindowTest::TearDown();
  }

  static uint64_t PlayPicture(ui::Form& AWindow) {
    auto* play = dynamic_cast<ui::Shape*>(TControlsCollection::BlockControl(1, &AWindow));
    return play ? play->FillPicture().CacheKey() : 0;
  }

 private:
  std::unique_ptr<TSchemePictures> fSavedPictures;
};

TEST_F(PlayStateRenderingTest, MainWindowSpreadsOnPlayAndComesBackOnPause) {
  TBaseForm& window = Window();
  ASSERT_EQ(window.fRenderedState, psPause);
  const Positions start = Snapshot(window);

  RenderPlayState(window, psPlay);
  EXPECT_EQ(window.fRenderedState, psPlay);
  EXPECT_EQ(PlayPicture(window), SchemePictures.MainPlay.CacheKey());
  ExpectMoved(start, Snapshot(window), 20, false);

  // A second psPlay moves nothing.
  RenderPlayState(window, psPlay);
  ExpectMoved(start, Snapshot(window), 20, false);

  RenderPlayState(window, psPause);
  EXPECT_EQ(window.fRenderedState, psPause);
  EXPECT_EQ(PlayPicture(window), SchemePictures.MainPause.CacheKey());
  ExpectMoved(start, Snapshot(window), 0, false);

  // Stopping after pausing does nothing, and leaves the rendered state as it was.
  RenderPlayState(window, psStop);
  EXPECT_EQ(window.fRenderedState, psPause);
  ExpectMoved(start, Snapshot(window), 0, false);
}

TEST_F(PlayStateRenderingTest, StopAfterPlayMovesBack) {
  TBaseForm& window = Window();
  const Positions start = Snapshot(window);
  RenderPlayState(psPlay);  // the active window
  RenderPlayState(psStop);
  EXPECT_EQ(window.fRenderedState, psStop);
  EXPECT_EQ(PlayPicture(window), SchemePictures.MainPause.CacheKey());
  ExpectMoved(start, Snapshot(window), 0, false);
}

// A play-list window with the head controls the rendering moves (nested in a centred layout
// as in the real window), made active by its name.
std::unique_ptr<TBaseForm> MakePlayListWindow() {
  auto window = std::make_unique<TBaseForm>();
  window->SetName(TControlsCollection::kPlayListWindowName);
  window->SetClientSize(820, 639);
  auto& head = window->Add<ui::Layout>();
  head.SetName("loHeadTopCenter");
  head.SetBounds(72, 8, 676, 201);
  float x = 10;
  for (int block = 1; block < TControlsCollection::kBlockCount; ++block) {
    const std::string name = TControlsCollection::PlayListControlName(block);
    if (name.empty() || name.rfind("rcCompositionList", 0) == 0) continue;
    ui::Control& control = block == 1 ? static_cast<ui::Control&>(head.Add<ui::Circle>())
                                      : static_cast<ui::Control&>(head.Add<ui::Rectangle>());
    control.SetName(name);
    control.SetBounds(x, 60, 10, 10);
    x += 12;
  }
  for (const char* name : {"loTimeLine", "loVolume"}) {
    auto& layout = head.Add<ui::Layout>();
    layout.SetName(name);
    layout.SetBounds(x, 168, 100, 29);
    x += 102;
  }
  TControlsCollection::Bind(window.get());
  return window;
}

TEST_F(PlayStateRenderingTest, PlayListWindowMovesByAQuarterWithItsOwnPictures) {
  std::unique_ptr<TBaseForm> playList = MakePlayListWindow();
  ASSERT_EQ(TControlsCollection::ActiveForm(), playList.get());
  const Positions mainStart = Snapshot(Window());
  const Positions start = Snapshot(*playList);

  RenderPlayState(psPlay);
  EXPECT_EQ(playList->fRenderedState, psPlay);
  EXPECT_EQ(PlayPicture(*playList), SchemePictures.PlayListPlay.CacheKey());
  ExpectMoved(start, Snapshot(*playList), 5, true);
  // Only the active window is rendered.
  ExpectMoved(mainStart, Snapshot(Window()), 0, false);
  EXPECT_EQ(Window().fRenderedState, psPause);

  RenderPlayState(psPause);
  EXPECT_EQ(PlayPicture(*playList), SchemePictures.PlayListPause.CacheKey());
  ExpectMoved(start, Snapshot(*playList), 0, true);
}

}  // namespace
}  // namespace tunesorter
