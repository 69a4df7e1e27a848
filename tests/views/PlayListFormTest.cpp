// The play-list window: its rows (made for every entry, filled around what is shown), the
// total, the current row, the deletion of a row, the play-state spreading of its head and
// the two ways it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/DeleteCompositionFromPlaylistThread.h"
#include "collection/OpenFolder.h"
#include "collection/PlayList.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "interaction/MouseHandlers.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "playback/RefreshTitleThread.h"
#include "support/PlayerWindow.h"
#include "views/ColorScheme.h"
#include "views/CompositionControl.h"
#include "views/CompositionList.h"
#include "views/PlayListForm.h"
#include "views/PlayStateRendering.h"

namespace tunesorter {
namespace {

// A distinct path for each index, used to match rows and entries by name.
std::string EntryName(int AIndex) {
  return "/music/album/track " + std::to_string(AIndex) + ".mp3";
}

// Entries 0 to ACount - 1 with their tags filled in, so a row's labels can be checked against
// known texts.
std::vector<TMP3Tag> Entries(int ACount) {
  std::vector<TMP3Tag> entries;
  for (int i = 0; i < ACount; ++i) {
    TMP3Tag entry = NewMP3Tag(EntryName(i));
    entry.Title = "Title " + std::to_string(i);
    entry.Artist = "Кино";  // entry texts are UTF-8
    entry.Album = "Album";
    entry.Year = "1999";
    entries.push_back(entry);
  }
  return entries;
}

// The ControlIndex values of the filled rows.
std::vector<int> FilledRows(const TCompositionList& AList) {
  std::vector<int> filled;
  for (int i = 0; i < AList.RowCount(); ++i)
    if (AList.Row(i).Filled()) filled.push_back(AList.Row(i).ControlIndex());
  return filled;
}

// Both ends are included; Range(0, -1) is empty, which is what zero filled rows must give.
std::vector<int> Range(int AFirst, int ALast) {
  std::vector<int> range;
  for (int i = AFirst; i <= ALast; ++i) range.push_back(i);
  return range;
}

// AControl must be a ui::Label.
std::string Text(const ui::Control& AControl) {
  return static_cast<const ui::Label&>(AControl).Text();
}

class PlayListFormTest : public testing::PlayerWindowTest {
 protected:
  // The faces folder holds no scheme file, so the rows use the two test pictures: red for a
  // selected row and blue for any other row.
  void SetUp() override {
    PlayerWindowTest::SetUp();
    // No scheme file: the row pictures are the test's own.
    TColorScheme::SetFacesFolder(Folder("faces").string());
    SchemePictures.RowSelected = ui::Picture::Filled(4, 4, 0xFFFF0000);
    SchemePictures.RowUnselected = ui::Picture::Filled(4, 4, 0xFF0000FF);
    ConnectPlayListWindow();
  }

  // The close kind is set to none before deleting, as every test that deletes the window here
  // does; the hooks and handlers the window used are then cleared before the base teardown.
  void TearDown() override {
    if (frmPlayList) {
      frmPlayList->SetCloseKind(TfrmPlayList::kCloseKindNone);
      delete frmPlayList;
    }
    SetPlayListWindowHooks({});
    TControlFunctions::SetPlayListWindowRefreshHook(nullptr);
    SetDeleteCompositionRowHandler(nullptr);
    SetPlayListRowsHandler(nullptr);
    SetRowCompositionProc(nullptr);
    TColorScheme::SetPlayerState({});
    TColorScheme::SetFacesFolder("");
    PlayerWindowTest::TearDown();
  }

  // The entries are in the play list before the window is made, because the rows are built from
  // them when it is created.
  TfrmPlayList& Open(int AEntries) {
    TPlayList::Items() = Entries(AEntries);
    frmPlayList = ui::Form::New<TfrmPlayList>();
    return *frmPlayList;
  }

  // A row counts as selected when its background's fill picture has the same cache key as the
  // selected-row picture.
  static bool RowSelected(const TCompositionControl& ARow) {
    return ARow.Background() != nullptr &&
           ARow.Background()->FillPicture().CacheKey() == SchemePictures.RowSelected.CacheKey();
  }
};

// Rows are 80 high, so a list 330 high shows round(330 / 80) = 4 rows and 14 are filled in all: 0
// entries fill 0, 3 fill 3, and 14 or 200 entries fill 14.
TEST_F(PlayListFormTest, EveryEntryHasItsRowAndTheFirstScreenIsFilled) {
  // A list 330 high shows round(4.125) = 4 rows; ten more are filled at creation.
  struct Case {
    int Entries;
    int Filled;
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{14, 14}, Case{200, 14}}) {
    TfrmPlayList& window = Open(c.Entries);
    const TCompositionList& list = window.Compositions();
    ASSERT_EQ(list.Height(), 330);
    ASSERT_EQ(list.RowCount(), c.Entries);
    for (int i = 0; i < list.RowCount(); ++i) {
      const TCompositionControl& row = list.Row(i);
      ASSERT_EQ(row.ControlIndex(), i);
      ASSERT_EQ(row.CompositionName(), EntryName(i));
      ASSERT_EQ(row.Y(), i * 80.0f);
      // Every row has tag 26.
      ASSERT_EQ(row.Tag(), 26);
    }
    EXPECT_EQ(FilledRows(list), Range(0, c.Filled - 1)) << c.Entries;
    EXPECT_EQ(Text(window.TotalLabel()), std::to_string(c.Entries));
    if (c.Entries > 0) {
      const TCompositionControl& first = list.Row(0);
      EXPECT_EQ(Text(*first.FindChild("lblCompositonName")), "File: " + EntryName(0));
      EXPECT_EQ(Text(*first.FindChild("lblCompositionTitle")), "Title: Title 0");
      EXPECT_EQ(Text(*first.FindChild("lblCompositionArtist")), "Artist: Кино");
      EXPECT_EQ(Text(*first.FindChild("lblCompositionAlbum")), "Album: Album");
      EXPECT_EQ(Text(*first.FindChild("lblCompositionYear")), "Year: 1999");
    }
    if (c.Entries == 0) {
      // With no rows there is nothing to scroll, so the viewport stays at 0.
      window.Compositions().SetViewportPosition({0, 400});
      EXPECT_EQ(window.Compositions().ViewportPosition().Y, 0) << "nothing to scroll";
    }
    window.SetCloseKind(TfrmPlayList::kCloseKindNone);
    delete frmPlayList;
  }
}

// Top row = viewport / 80; the filled rows run from two above it to four below it, limited to the
// list: 4000 / 80 = 50 fills 48 to 54, and 80 gives row 1, so rows 0 to 5.
TEST_F(PlayListFormTest, ScrollingFillsTwoRowsAboveToOneScreenBelowTheTopRow) {
  const std::vector<TMP3Tag> entries = Entries(100);
  struct Case {
    float Viewport;
    int First, Last;
  };
  const Case cases[] = {
      {80, 0, 5},       // row 1 at the top: from row 0
      {40, 0, 4},       // row 0 at the top
      {4000, 48, 54},   // row 50
      {1e6f, 93, 99},   // the last screen: row 95 at the top, up to the last row
  };
  for (const Case& c : cases) {
    // A bare list of 100 entries, 330 high, built without a window.
    TCompositionList list;
    list.SetBounds(0, 0, 789, 330);
    list.SetEntries(&entries);
    list.BuildRows();
    list.SetViewportPosition({0, c.Viewport});
    EXPECT_EQ(FilledRows(list), Range(c.First, c.Last)) << c.Viewport;
  }
}

// Deleting entry 5 leaves 19 rows and 19 play-list entries; the rows are renumbered from 0, each
// names the entry at its index and sits at index * 80.
TEST_F(PlayListFormTest, DeletingTheCurrentCompositionRemovesItsRowAndRenumbers) {
  TfrmPlayList& window = Open(20);
  AppState.sComposition = EntryName(5);
  TDeleteCompositionFromPlaylistThread::DeleteComposition(EntryName(5));

  const TCompositionList& list = window.Compositions();
  ASSERT_EQ(list.RowCount(), 19);
  ASSERT_EQ(TPlayList::Items().size(), 19u);
  for (int i = 0; i < list.RowCount(); ++i) {
    EXPECT_EQ(list.Row(i).ControlIndex(), i);
    EXPECT_EQ(list.Row(i).CompositionName(), TPlayList::Items()[static_cast<size_t>(i)].FileName);
    EXPECT_EQ(list.Row(i).Y(), i * 80.0f) << "the rows below move up";
  }
  EXPECT_EQ(Text(window.TotalLabel()), "19");
  // A name that has no row changes nothing.
  window.DeleteCompositionRow("/elsewhere.mp3");
  EXPECT_EQ(list.RowCount(), 19);
}

// The cases depend on their order, since each starts from the viewport the previous one left.
TEST_F(PlayListFormTest, TheCurrentRowIsMarkedAndScrolledIntoViewOnlyWhenHidden) {
  TfrmPlayList& window = Open(100);
  const TCompositionList& list = window.Compositions();
  struct Case {
    int Current;
    float Viewport;  // after the row update
  };
  // Row 40 is hidden, so it scrolls to 3120, with row 39 at the top; at 3120 the view covers 3120
  // to 3450, so row 42 (3360 to 3440) is wholly visible and stays; row 43 (3440 to 3520) is cut,
  // so it scrolls to 3360; row 0 has no row before it, so it scrolls to 0.
  const Case cases[] = {
      {40, 39 * 80},  // hidden: the row before it at the top
      {42, 39 * 80},  // wholly visible: stays
      {43, 42 * 80},  // partly visible at the bottom
      {0, 0},         // the first row: the top of the list
  };
  for (const Case& c : cases) {
    AppState.sComposition = EntryName(c.Current);
    RefreshTitleNow();  // the row update of the title refresh
    EXPECT_EQ(list.ViewportPosition().Y, c.Viewport) << c.Current;
    int selected = 0;
    // Exactly one row carries the selected picture.
    for (int i = 0; i < list.RowCount(); ++i) selected += RowSelected(list.Row(i)) ? 1 : 0;
    EXPECT_EQ(selected, 1) << c.Current;
    EXPECT_TRUE(RowSelected(list.Row(c.Current))) << c.Current;
    EXPECT_TRUE(list.RowFullyVisible(list.Row(c.Current))) << c.Current;
  }
}

// Playing moves the previous-track button 10 left and the top-right area 5 right and 5 up; playing
// again moves nothing more, and pausing brings both back.
TEST_F(PlayListFormTest, PlayingTwiceSpreadsTheHeadOnceAndPausingBringsItBack) {
  TfrmPlayList& window = Open(3);
  ui::Control& prev = *TControlsCollection::PrevTrackButton(&window);
  ui::Control& topRight = *TControlsCollection::TopRightArea(&window);
  const ui::PointF prevAt = prev.Position(), topRightAt = topRight.Position();
  struct Step {
    TPlayState State;
    float PrevDx, TopRightDx, TopRightDy;  // from the designed places
  };
  const Step steps[] = {
      {psPlay, -10, 5, -5}, {psPlay, -10, 5, -5}, {psPause, 0, 0, 0}, {psStop, 0, 0, 0},
  };
  for (const Step& s : steps) {
    RenderPlayState(s.State);  // the active window: the play-list window
    EXPECT_EQ(prev.X(), prevAt.X + s.PrevDx) << s.State;
    EXPECT_EQ(topRight.X(), topRightAt.X + s.TopRightDx) << s.State;
    EXPECT_EQ(topRight.Y(), topRightAt.Y + s.TopRightDy) << s.State;
  }
  // Stopping after a pause keeps the rendered state at psPause.
  EXPECT_EQ(window.fRenderedState, psPause) << "stopping after pausing changes nothing";
}

// Runs once with ChangeView and once with the close circle; the main window's OnClose is wrapped
// to record whether it ran and is restored at the end of each pass.
TEST_F(PlayListFormTest, TheCloseCircleEndsTheApplicationAndChangeViewBringsTheMainWindow) {
  for (const bool byCloseCircle : {false, true}) {
    bool mainClosed = false;
    auto close = Window().OnClose;
    Window().OnClose = [&](ui::Form& AForm, ui::CloseAction& AAction) {
      mainClosed = true;
      close(AForm, AAction);
    };
    // The main window is hidden first, so its coming back shows that ChangeView brought it back.
    Window().Hide();
    TfrmPlayList& window = Open(2);
    // The reference becomes null once the window is freed.
    const ui::ControlRef ref(&window);
    if (byCloseCircle)
      window.ccCloseClick();
    else
      ChangeView();  // the active window is the play-list window
    ASSERT_TRUE(WaitUntil([&] { return ref.Get() == nullptr; })) << "the window is freed";
    EXPECT_EQ(frmPlayList, nullptr);
    if (byCloseCircle) {
      EXPECT_TRUE(WaitUntil([&] { return mainClosed; })) << "the application closes";
    } else {
      EXPECT_TRUE(WaitUntil([&] { return Window().IsVisible(); })) << "the main window is back";
      EXPECT_FALSE(mainClosed);
    }
    // Lets the workers finish before the next pass opens a new window.
    FinishWorkers();
    Window().OnClose = close;
  }
}

}  // namespace
}  // namespace tunesorter
