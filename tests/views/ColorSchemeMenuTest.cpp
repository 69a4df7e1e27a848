// The scheme menu: one item per scheme file, its icon, its two messages, and choosing.
#include "views/ColorSchemeMenu.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "collection/PlayList.h"
#include "platform/ui/Shapes.h"
#include "support/SolidPng.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"
#include "views/SchemeFile.h"

namespace tunesorter {
namespace {

// A square picture of one solid colour, 16 pixels a side unless another size is given.
std::string Png(QRgb AColour, int ASize = 16) {
  return testing::SolidPng(AColour, ASize, ASize);
}

// The backslash-separated name is how the message names the icon entry of the main window.
const std::string kEmptyMessage = "Menu icon \"frmMain\\MenuIcon.png\" is empty";

class ColorSchemeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fDir.isValid());
    TColorScheme::SetFacesFolder(fDir.path().toStdString());
  }
  void TearDown() override { TColorScheme::SetFacesFolder({}); }

  // A scheme file whose icon is AIcon (no icon entry at all when it is not given).
  std::string Write(const std::string& AFile, std::optional<std::string> AIcon) {
    std::vector<SchemeFileEntry> entries = {
        {SchemeEntryName("frmMain", "TopLeft.png"), Png(0xFF00FF00)}};
    if (AIcon) entries.push_back({SchemeEntryName("frmMain", "MenuIcon.png"), *AIcon});
    const std::string path = fDir.filePath(QString::fromStdString(AFile)).toStdString();
    // Creates the subfolder first, so names such as "more/Brass.mrf" can be written.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    EXPECT_TRUE(WriteSchemeFile(path, {}, entries));
    return path;
  }

  std::vector<TSchemeMenuItem> Build() {
    // Messages are cleared before each build, so each check sees only that build's messages.
    fMessages.clear();
    return TColorSchemeMenu::Build(
        fImages, [this](const std::string& AText) { fMessages.push_back(AText); });
  }

  QTemporaryDir fDir;
  TMenuImageList fImages;
  std::vector<std::string> fMessages;
};

TEST_F(ColorSchemeMenuTest, OneItemPerSchemeWithItsIcon) {
  const std::string brass = Write("Brass.mrf", Png(0xFFAA7700));
  const std::string night = Write("Night.mrf", Png(0xFF000044, 24));
  const std::vector<TSchemeMenuItem> items = Build();
  EXPECT_TRUE(fMessages.empty());
  ASSERT_EQ(items.size(), 2u);
  for (const TSchemeMenuItem& item : items) {
    const bool isBrass = item.Text == "Brass";
    EXPECT_TRUE(isBrass || item.Text == "Night") << item.Text;
    EXPECT_EQ(item.TagString, isBrass ? brass : night);
    const ui::Picture icon = fImages.Picture(item.ImageIndex);
    // The icon keeps its own size: 16 for Brass and 24 for Night, not a common menu size.
    EXPECT_EQ(icon.Width(), isBrass ? 16 : 24);
    EXPECT_EQ(icon.Pixel(3, 3), isBrass ? 0xFFAA7700u : 0xFF000044u);
  }
  // Each scheme gets its own entry in the image list, even when two items are built in one pass.
  EXPECT_NE(items[0].ImageIndex, items[1].ImageIndex);
}

// The two messages: a scheme without an icon entry, and one whose icon holds no image.
TEST_F(ColorSchemeMenuTest, SchemeWithoutUsableIconStopsTheMenuWithItsMessage) {
  struct Case {
    const char* what;
    std::optional<std::string> icon;
    std::string message;
  };
  const Case cases[] = {
      {"no icon entry", std::nullopt, "Can not create menu icon"},
      {"icon entry of no bytes", std::string(), kEmptyMessage},
      {"icon entry that is not a PNG", std::string("GIF89a"), kEmptyMessage},
      {"icon entry with a broken PNG", Png(0xFF123456).substr(0, 30), kEmptyMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied for each case, so only "Broken.mrf" is there to be listed.
    QDir(fDir.path()).removeRecursively();
    QDir().mkpath(fDir.path());
    Write("Broken.mrf", c.icon);
    EXPECT_TRUE(Build().empty());
    // One message per failing scheme: an absent entry and an unreadable picture give different
    // texts.
    EXPECT_EQ(fMessages, std::vector<std::string>{c.message});
  }
}

// Schemes are added in listing order up to the first one without an icon.
TEST_F(ColorSchemeMenuTest, ItemsBeforeTheBrokenSchemeAreKept) {
  Write("A.mrf", Png(0xFF0000AA));
  Write("B.mrf", std::nullopt);
  Write("C.mrf", Png(0xFF0000CC));
  Write("D.mrf", Png(0xFF0000DD));
  TarFileName order;
  // The expected names come from the folder's own listing order rather than alphabetical order,
  // since the menu follows that listing.
  ScanFolder(fDir.path().toStdString(), "mrf", order);
  std::vector<std::string> expected;
  for (const std::string& path : order) {
    if (path.ends_with("/B.mrf")) break;
    // The letter just before ".mrf": for ".../A.mrf" the last five characters are "A.mrf" and the
    // first of them is "A".
    expected.push_back(path.substr(path.size() - 5, 1));
  }
  std::vector<std::string> names;
  for (const TSchemeMenuItem& item : Build()) names.push_back(item.Text);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(fMessages, std::vector<std::string>{"Can not create menu icon"});
}

// A scheme in a subfolder takes its icon from the top folder under its name.
TEST_F(ColorSchemeMenuTest, SchemeInSubfolderUsesTheTopFolderFile) {
  Write("Brass.mrf", Png(0xFFAA7700));
  std::vector<TSchemeMenuItem> items = Build();
  ASSERT_EQ(items.size(), 1u);
  // The top-level file is removed and written again after the subfolder one, with a new colour, to
  // see which file the inner scheme reads.
  QDir(fDir.path()).remove("Brass.mrf");
  const std::string inner = Write("more/Brass.mrf", Png(0xFF000001));
  Write("Brass.mrf", Png(0xFF000002));
  items = Build();
  for (const TSchemeMenuItem& item : items) {
    EXPECT_EQ(item.Text, "Brass");
    if (item.TagString == inner) {
      // The inner scheme wears 0xFF000002, the top-level file's colour, not its own 0xFF000001.
      EXPECT_EQ(fImages.Picture(item.ImageIndex).Pixel(0, 0), 0xFF000002u);
    }
  }
  EXPECT_EQ(items.size(), 2u);
  Write("more/Lonely.mrf", Png(0xFF000003));  // nothing of that name in the top folder
  Build();
  // Only the scheme without a same-named top-level file reports the missing icon.
  EXPECT_EQ(fMessages, std::vector<std::string>{"Can not create menu icon"});
}

TEST_F(ColorSchemeMenuTest, SchemeNameDropsEveryExtension) {
  const std::pair<const char*, const char*> cases[] = {{"Steampunk.mrf", "Steampunk"},
                                                       {"Dark.MRF", "Dark"},
                                                       {"a.mrf.mrf", "a"},
                                                       {"x.mrfy.Mrf", "xy"},
                                                       {"no extension", "no extension"},
                                                       {".mrf", ""}};
  for (const auto& [file, name] : cases)
    EXPECT_EQ(TColorSchemeMenu::SchemeName(file), name) << file;
}

TEST_F(ColorSchemeMenuTest, ImageListRefusesEmptyPictures) {
  TMenuImageList list;
  // An empty picture is refused with -1 and takes no index, so the next picture still gets index
  // 0.
  EXPECT_EQ(list.Add(ui::Picture()), -1);
  EXPECT_EQ(list.Add(ui::Picture::Filled(4, 2, 0xFF112233)), 0);
  EXPECT_EQ(list.Add(ui::Picture::Filled(1, 1, 0xFF112233)), 1);
  EXPECT_EQ(list.Count(), 2);
  // An index past the last one gives an empty picture rather than failing.
  EXPECT_TRUE(list.Picture(2).IsEmpty());
  EXPECT_FALSE(TColorSchemeMenu::LoadMenuIcon("NoSuchScheme").has_value());
}

TEST_F(ColorSchemeMenuTest, ChoosingStoresTheNameAndAppliesIt) {
  Write("Brass.mrf", Png(0xFFAA7700));
  ui::Form main;
  MainFormLayout::Build(main);
  std::string stored;
  // The stored name and the scheme applied both come from the item's text; the second value,
  // "ignored", plays no part.
  TColorSchemeMenu::Choose({"Brass", "ignored", 0}, main,
                           [&](const std::string& AName) { stored = AName; });
  EXPECT_EQ(stored, "Brass");
  auto* corner = static_cast<ui::Shape*>(main.FindDeep("rcTopLeft"));
  // The corner wears the green "TopLeft.png" that Write put into every scheme file.
  EXPECT_EQ(corner->FillPicture().Pixel(0, 0), 0xFF00FF00u);
}

}  // namespace
}  // namespace tunesorter
