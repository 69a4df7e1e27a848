/*
 * Tests the guide. On disk it is a book of section folders. A section's Index.lst gives its page
 * titles, and its pages are files named from the section's base name and a page number, either as
 * .txt text or as .png pictures. The book type lists the sections and moves between pages. The
 * guide window is checked against the same files: turning pages, jumping from the menu, switching
 * sections, zooming and dragging pictures, resizing, and opening with no sections at all. Each
 * test builds its book in a fresh temporary folder through the fixture's helpers.
 */
#include "views/Guide.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "support/SolidPng.h"

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

// A book in a temporary folder: sections with their title lists and pages.
class GuideBookFixture : public ::testing::Test {
 protected:
  // The book root is an Index folder inside the temporary directory. It does not exist until
  // Section or an explicit create_directories makes it.
  std::string Folder() const { return fTemp.path().toStdString() + "/Index"; }
  // An empty title list writes no Index.lst. The window then treats the section as one it cannot
  // open.
  void Section(const std::string& AName, const std::string& ATitles) {
    fs::create_directories(Folder() + "/" + AName);
    if (!ATitles.empty()) Write(AName + "/Index.lst", ATitles);
  }
  // Binary mode keeps the \r\n written into title lists unchanged. The parent folder must already
  // exist; if it does not, the stream fails to open and nothing is written, with no error.
  void Write(const std::string& ARelative, const std::string& AText) {
    std::ofstream(Folder() + "/" + ARelative, std::ios::binary) << AText;
  }
  // A small solid PNG is enough for the page to count as a picture.
  void Picture(const std::string& ARelative) { Write(ARelative, testing::SolidPng(0xFF3366CC, 40, 30)); }

  // Removed with its contents when the fixture is destroyed.
  QTemporaryDir fTemp;
};

// The leading "number." prefix and the spaces around the name are stripped, even with no space
// after the dot. Later dots stay, as in "3. Keys. And media". Only the last path component counts.
TEST(GuideIndex, PageBaseNames) {
  const struct {
    const char* Folder;
    const char* Base;
  } cases[] = {
      {"01. Getting started", "Getting started"},
      {"02.Sorting with the corners ", "Sorting with the corners"},
      {"Colour schemes", "Colour schemes"},
      {"3. Keys. And media", "Keys. And media"},
      {"01. Intro/02. Details", "Details"},
  };
  for (const auto& c : cases) EXPECT_EQ(GuidePageBaseName(c.Folder), c.Base) << c.Folder;
}

// Natural order puts "2." before "10.". A subfolder is listed before its parent, and plain files
// are not sections. A root that does not exist gives an empty list rather than an error.
TEST_F(GuideBookFixture, SectionsListSubfoldersBeforeTheirParentInNaturalOrder) {
  for (const char* name : {"10. Ten", "2. Two", "2. Two/b. Inner", "2. Two/a. Inner", "1. One"})
    Section(name, "");
  std::ofstream(Folder() + "/not a section.txt") << "x";
  EXPECT_EQ(ListGuideSections(Folder()),
            (std::vector<std::string>{"1. One", "2. Two/a. Inner", "2. Two/b. Inner", "2. Two",
                                      "10. Ten"}));
  EXPECT_TRUE(ListGuideSections(Folder() + "/missing").empty());
}

// The titles are split on both \n and \r\n, and the final newline adds no empty title. Page 2 has
// both a .png and a .txt file, and the picture wins. Page 4 exists but can never be reached,
// because navigation stops at the gap.
TEST_F(GuideBookFixture, NavigationStopsAtTheEndsOfASection) {
  Section("01. Basics", "First\nSecond\r\nThird\n");
  Picture("01. Basics/Basics-0.png");
  Write("01. Basics/Basics-1.txt", "Some words.");
  Picture("01. Basics/Basics-2.png");
  Write("01. Basics/Basics-2.txt", "Hidden behind the picture.");
  Write("01. Basics/Basics-4.txt", "Not reachable: page 3 is missing.");
  TGuideBook book(Folder());
  ASSERT_TRUE(book.OpenSection("01. Basics"));
  EXPECT_EQ(book.Titles(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_FALSE(book.PreviousVisible());
  EXPECT_FALSE(book.Previous());
  // Forward to the last page; each step's buttons, and which kind of page it is.
  const struct {
    int Page;
    bool Picture;
    const char* Title;
    bool NextShown;
  } pages[] = {{1, false, "Second", true}, {2, true, "Third", false}};
  for (const auto& p : pages) {
    ASSERT_TRUE(book.Next()) << p.Page;
    EXPECT_EQ(book.btSectionIndex(), p.Page);
    const auto page = book.LoadPage(p.Page);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->bPicture, p.Picture) << p.Page;
    EXPECT_EQ(page->sTitle, p.Title);
    EXPECT_EQ(book.NextVisible(), p.NextShown) << p.Page;
    EXPECT_TRUE(book.PreviousVisible());
  }
  // Next at the last page fails and leaves the index at 2.
  EXPECT_FALSE(book.Next());
  EXPECT_EQ(book.btSectionIndex(), 2);
  EXPECT_EQ(book.LoadPage(1)->sText, "Some words.");
  // Page 3 has neither a file nor a title, so jumping there fails and loading it gives nothing.
  EXPECT_FALSE(book.GoTo(3));
  EXPECT_FALSE(book.LoadPage(3).has_value());
  EXPECT_TRUE(book.Previous());
  EXPECT_TRUE(book.Previous());
  // A third Previous from page 2 fails at page 0 without moving.
  EXPECT_FALSE(book.Previous());
  EXPECT_EQ(book.btSectionIndex(), 0);
  EXPECT_FALSE(book.OpenSection("missing"));
}

// The window opens the first section in list order. SectionEntry covers the three sections as
// 0..2, so entry 3 is null.
TEST_F(GuideBookFixture, WindowOpensTheFirstSectionAndTurnsPages) {
  Section("1. Start", "Welcome\nWindow\nEnd");
  Write("1. Start/Start-0.txt", "Hello.");
  Picture("1. Start/Start-1.png");
  Write("1. Start/Start-2.txt", "Bye.");
  Section("2. No list", "");
  Section("3. Other", "Only");
  Write("3. Other/Other-0.txt", "Alone.");
  TfrmGuide guide(Folder());
  ASSERT_TRUE(guide.Loaded());
  ASSERT_NE(guide.SectionEntry(2), nullptr);
  EXPECT_EQ(guide.SectionEntry(3), nullptr);
  EXPECT_EQ(guide.lblTitle().Text(), "Welcome");
  EXPECT_EQ(guide.mmDisplay().Text(), "Hello.");
  EXPECT_TRUE(guide.loText().Visible());
  EXPECT_FALSE(guide.loImage().Visible());
  EXPECT_FALSE(guide.bnPrevPage().Visible());
  EXPECT_TRUE(guide.bnNextPage().Visible());

  guide.MouseWheel(-120);  // towards the user: the next page
  EXPECT_EQ(guide.lblTitle().Text(), "Window");
  EXPECT_TRUE(guide.loImage().Visible());
  EXPECT_FALSE(guide.loText().Visible());
  EXPECT_FALSE(guide.imDisplay().GetPicture().IsEmpty());
  EXPECT_TRUE(guide.bnPrevPage().Visible());
  guide.bnNextPageClick();
  // The sequence runs Welcome, then Window, then End, where both the button and the wheel stop.
  // The wheel back goes to Window and the button back to Welcome.
  guide.MouseWheel(-120);  // the last page: nothing further
  EXPECT_EQ(guide.lblTitle().Text(), "End");
  EXPECT_FALSE(guide.bnNextPage().Visible());
  guide.MouseWheel(120);
  guide.bnPrevPageClick();
  EXPECT_EQ(guide.lblTitle().Text(), "Welcome");
  EXPECT_FALSE(guide.bnPrevPage().Visible());

  guide.IndexMenuClick(2);  // a title picked from the section's menu
  EXPECT_EQ(guide.mmDisplay().Text(), "Bye.");
  EXPECT_TRUE(guide.bnPrevPage().Visible());
  guide.IndexMenuClick(7);  // no such page: nothing changes
  EXPECT_EQ(guide.lblTitle().Text(), "End");

  // Section 1 is "2. No list", which has no Index.lst.
  guide.SectionMouseDown(1, ui::MouseButton::Left, {});  // no Index.lst: nothing happens
  EXPECT_EQ(guide.lblTitle().Text(), "End");
  guide.SectionMouseDown(2, ui::MouseButton::Left, {});
  EXPECT_EQ(guide.mmDisplay().Text(), "Alone.");
  // A section with a single page hides both page buttons.
  EXPECT_FALSE(guide.bnNextPage().Visible());
  EXPECT_FALSE(guide.bnPrevPage().Visible());
}

// The picture starts fitted to its area. Two zoom steps widen it by 100 on every side around the
// same centre.
TEST_F(GuideBookFixture, ZoomGrowsAroundTheCentreVanishesAndComesBack) {
  Section("1. Start", "Picture");
  Picture("1. Start/Start-0.png");
  TfrmGuide guide(Folder());
  ASSERT_TRUE(guide.Loaded());
  ui::Image& image = guide.imDisplay();
  const ui::RectF fitted = image.BoundsInParent();
  ASSERT_GT(fitted.Width(), 200);
  guide.ZoomIn();
  guide.ZoomIn();
  EXPECT_EQ(image.BoundsInParent(),
            (ui::RectF{fitted.Left - 100, fitted.Top - 100, fitted.Right + 100, fitted.Bottom + 100}));
  // Dragging moves the picture with the cursor: the press point stays under it.
  image.OnMouseDown(image, ui::MouseButton::Left, {}, 30, 40);
  image.OnMouseMove(image, {}, 55.4f, 20.6f);
  image.OnMouseUp(image, ui::MouseButton::Left, {}, 55.4f, 20.6f);
  // The drag moves by (25.4, -19.4), and the position moves by the rounded (25, -19).
  EXPECT_EQ(image.Position(), (ui::PointF{fitted.Left - 100 + 25, fitted.Top - 100 - 19}));
  image.OnMouseMove(image, {}, 90, 90);  // no button held: no drag
  EXPECT_EQ(image.Position(), (ui::PointF{fitted.Left - 75, fitted.Top - 119}));
  // Zooming out by more steps than the fitted width allows shrinks the picture to empty bounds.
  // With a width of 300, for example, that is 7 steps. The one-to-one zoom then restores the
  // fitted bounds exactly.
  const int steps = static_cast<int>(fitted.Width() / 100) + 4;
  for (int i = 0; i < steps; ++i) guide.ZoomOut();
  EXPECT_TRUE(image.BoundsInParent().IsEmpty());
  guide.ZoomOneToOne();
  EXPECT_EQ(image.BoundsInParent(), fitted);
}

// With no sections, OpenGuide returns null and shows "Index not loaded". The destroy procedure
// still runs, but only once the main thread is served.
TEST_F(GuideBookFixture, WithoutSectionsTheGuideSaysSoAndCloses) {
  fs::create_directories(Folder());
  std::vector<std::string> messages;
  SetMessageHook([&messages](const std::string& AText) { messages.push_back(AText); });
  bool destroyed = false;
  EXPECT_EQ(OpenGuide([&destroyed] { destroyed = true; }, Folder()), nullptr);
  SetMessageHook({});
  EXPECT_EQ(messages, std::vector<std::string>{"Index not loaded"});
  EXPECT_TRUE(MainThread::ServeUntil([&] { return destroyed; }, 5000));

  // With a section, the window shows and its destruction runs the procedure once.
  Section("1. Start", "Only");
  Write("1. Start/Start-0.txt", "Alone.");
  destroyed = false;
  TfrmGuide* guide = OpenGuide([&destroyed] { destroyed = true; }, Folder());
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->IsVisible());
  EXPECT_TRUE(guide->Close());
  EXPECT_TRUE(MainThread::ServeUntil([&] { return destroyed; }, 5000));
}

// A client size of 500 wide is raised to 640, and a height of 300 is raised to 480. These are the
// window's minimum width and height.
TEST(Guide, WindowKeepsItsMinimumSize) {
  QTemporaryDir temp;
  TfrmGuide guide(temp.path().toStdString());
  EXPECT_EQ(guide.Size(), (ui::SizeF{1011, 633}));
  guide.SetClientSize(500, 700);
  EXPECT_EQ(guide.Size(), (ui::SizeF{640, 700}));
  guide.WindowResized(900, 300);
  EXPECT_EQ(guide.Size(), (ui::SizeF{900, 480}));
  // The page follows the window; the index keeps its width on the right.
  const ui::Control* index = guide.FindChild("loIndex");
  ASSERT_NE(index, nullptr);
  // The index is 250 wide and sits against the right edge, and the next-page button ends 8 to its
  // left.
  EXPECT_EQ(index->BoundsInParent(), (ui::RectF{650, 0, 900, 480}));
  EXPECT_EQ(guide.bnNextPage().AbsoluteRect().Right, 900 - 250 - 8);
}

}  // namespace
}  // namespace tunesorter
