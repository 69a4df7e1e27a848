// Applying a colour scheme to the main window and to the play-list window.
#include "views/ColorScheme.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <map>

#include "app/AppState.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "support/SolidPng.h"
#include "views/MainFormLayout.h"
#include "views/WaitWindow.h"

namespace tunesorter {
namespace {

// Seven distinct colours, so each check can tell which colour slot a control received.
const TSchemeColors kColors{0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C,
                            0xFF0D0E0F, 0xFF101112, 0xFF131415};

std::string Png(QRgb AColour) {
  return testing::SolidPng(AColour, 4, 4);
}

// Every picture of a scheme, each a plain colour of its own, so a test can tell which entry a
// control wears.
class SchemeBuilder {
 public:
  QRgb Add(const std::string& AWindow, const std::string& AImage) {
    // Each call gives a new colour: the first is 0xFF010305 and the second 2 × 0x010305 =
    // 0xFF02060A, with the top byte kept fully opaque.
    const QRgb colour = 0xFF000000u | (++fNext * 0x010305u & 0xFFFFFFu);
    fEntries.push_back({SchemeEntryName(AWindow, AImage), Png(colour)});
    // Keyed by window and image joined with a backslash, so the same image name can hold different
    // colours in two windows.
    fColours[AWindow + "\\" + AImage] = colour;
    return colour;
  }
  void AddWindow(const std::string& AWindow) {
    for (const char* image : {"Play.png", "Pause.png", "Sound.png", "Mute.png"})
      Add(AWindow, image);
    // Besides the four play and sound pictures, the window gets one picture for every row of the
    // scheme image table.
    for (const TSchemeImage& row : SchemeImageTable()) Add(AWindow, row.Image);
  }
  QRgb Colour(const std::string& AWindow, const std::string& AImage) const {
    return fColours.at(AWindow + "\\" + AImage);
  }
  void Write(const std::string& APath, const TSchemeColors& AColors = kColors) const {
    ASSERT_TRUE(WriteSchemeFile(APath, AColors, fEntries));
  }
  std::vector<SchemeFileEntry>& Entries() { return fEntries; }

 private:
  uint32_t fNext = 0;
  std::vector<SchemeFileEntry> fEntries;
  std::map<std::string, QRgb> fColours;
};

ui::Color FillPixel(ui::Control* AControl) {
  auto* shape = dynamic_cast<ui::Shape*>(AControl);
  // Returns 0 for a control that is not a shape or has no fill picture, so tests can check that a
  // picture was cleared.
  if (!shape || shape->FillPicture().IsEmpty()) return 0;
  return shape->FillPicture().Pixel(1, 1);
}

void AddEffects(ui::Control& AControl) {
  // Adds the four glow effects that Apply recolours, all disabled, so a test can check that Apply
  // keeps each one's enabled state.
  for (auto [name, kind] :
       {std::pair{"geFocusShadow", ui::GlowKind::Inner}, std::pair{"geClick", ui::GlowKind::Outer},
        std::pair{"geLighter", ui::GlowKind::Inner}, std::pair{"geMark", ui::GlowKind::Inner}}) {
    auto effect = std::make_unique<ui::Effect>(name, kind);
    effect->SetEnabled(false);
    AControl.AddComponent(std::move(effect));
  }
}

class ColorSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fDir.isValid());
    TColorScheme::SetFacesFolder(fDir.path().toStdString());
    // Stopped at full volume.
    TColorScheme::SetPlayerState({[] { return false; }, [] { return 1.0f; }, {}, {}});
    // The shared pictures and colours are reset, so no test sees what an earlier one applied.
    SchemePictures = {};
    SetSchemeColors({});
    MainFormLayout::Build(fMain);
  }
  void TearDown() override {
    TColorScheme::SetFacesFolder({});
    TColorScheme::SetPlayerState({});
  }
  std::string PathOf(const std::string& AName) {
    return fDir.filePath(QString::fromStdString(AName + ".mrf")).toStdString();
  }

  QTemporaryDir fDir;
  ui::Form fMain;
};

TEST_F(ColorSchemeTest, MainWindowWearsEveryPictureAndTheColours) {
  SchemeBuilder scheme;
  scheme.AddWindow("frmMain");
  scheme.Write(PathOf("Brass"));
  AddEffects(*fMain.FindDeep("rcTopLeft"));
  fMain.FindDeep("rcTopLeft")->FindEffect("geMark")->SetEnabled(true);

  TColorScheme::Apply(fMain, "Brass");

  EXPECT_EQ(SchemeColors(), kColors);
  for (const TSchemeImage& row : SchemeImageTable()) {
    SCOPED_TRACE(row.Control);
    EXPECT_EQ(FillPixel(fMain.FindDeep(row.Control)), scheme.Colour("frmMain", row.Image));
  }
  // Stopped at full volume: the pause and sound pictures.
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccPlay")), scheme.Colour("frmMain", "Pause.png"));
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccSound")), scheme.Colour("frmMain", "Sound.png"));
  // The picture not worn at the moment is still kept in SchemePictures for later state changes.
  EXPECT_EQ(SchemePictures.MainPlay.Pixel(0, 0), scheme.Colour("frmMain", "Play.png"));
  EXPECT_EQ(SchemePictures.MainMute.Pixel(0, 0), scheme.Colour("frmMain", "Mute.png"));
  EXPECT_TRUE(SchemePictures.PlayListPlay.IsEmpty());  // the play-list part is not read

  int labels = 0;
  fMain.ForEach([&](ui::Control& AControl) {
    if (AControl.Kind() != ui::ControlKind::Label) return;
    ++labels;
    auto& label = static_cast<ui::Label&>(AControl);
    // Each label's font colour is set directly from the scheme, with no styled colour left in
    // effect.
    EXPECT_FALSE(label.StyledFontColor()) << label.Name();
    EXPECT_EQ(label.FontColor(), kColors.Font) << label.Name();
  });
  EXPECT_GE(labels, 8);

  // The glow effects take the colours and keep their enabled state.
  const ui::Control& corner = *fMain.FindDeep("rcTopLeft");
  EXPECT_EQ(corner.FindEffect("geFocusShadow")->GlowColor(), kColors.Focus);
  EXPECT_EQ(corner.FindEffect("geClick")->GlowColor(), kColors.Click);
  EXPECT_EQ(corner.FindEffect("geLighter")->GlowColor(), kColors.Lighter);
  EXPECT_EQ(corner.FindEffect("geMark")->GlowColor(), kColors.Mark);
  EXPECT_FALSE(corner.FindEffect("geFocusShadow")->Enabled());
  EXPECT_TRUE(corner.FindEffect("geMark")->Enabled());
}

TEST_F(ColorSchemeTest, PlayStateAndVolumeChooseThePictures) {
  SchemeBuilder scheme;
  scheme.AddWindow("frmMain");
  scheme.Write(PathOf("Brass"));
  struct Case {
    bool playing;
    float volume;
    const char* play;
    const char* sound;
  };
  for (const Case& c :
       {Case{true, 0.5f, "Play.png", "Sound.png"}, Case{false, 0.0f, "Pause.png", "Mute.png"},
        Case{true, 0.0f, "Play.png", "Mute.png"}}) {
    SCOPED_TRACE(std::string(c.play) + " " + c.sound);
    TColorScheme::SetPlayerState({[&] { return c.playing; }, [&] { return c.volume; }, {}, {}});
    TColorScheme::Apply(fMain, "Brass");
    EXPECT_EQ(FillPixel(fMain.FindDeep("ccPlay")), scheme.Colour("frmMain", c.play));
    EXPECT_EQ(FillPixel(fMain.FindDeep("ccSound")), scheme.Colour("frmMain", c.sound));
  }
  // Without hooks the application state decides.
  const TPlayState savedState = GetPlayState();
  const float savedVolume = AppState.sgVolume;
  // With no hooks set, the play state and volume in AppState choose the pictures; both are saved
  // first and restored afterwards.
  TColorScheme::SetPlayerState({});
  SetPlayState(psPlay);
  AppState.sgVolume = 0.0f;
  TColorScheme::Apply(fMain, "Brass");
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccPlay")), scheme.Colour("frmMain", "Play.png"));
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccSound")), scheme.Colour("frmMain", "Mute.png"));
  SetPlayState(savedState);
  AppState.sgVolume = savedVolume;
}

TEST_F(ColorSchemeTest, HeaderOnlyFileLoadsColoursAndClearsEveryPicture) {
  SchemeBuilder full;
  full.AddWindow("frmMain");
  full.Write(PathOf("Full"));
  TColorScheme::Apply(fMain, "Full");
  ASSERT_NE(FillPixel(fMain.FindDeep("rcTopLeft")), 0u);

  const TSchemeColors other{1, 2, 3, 4, 0xFFFFFFFF, 6, 7};
  // A scheme with colours and no pictures at all.
  SchemeBuilder().Write(PathOf("Empty"), other);
  TColorScheme::Apply(fMain, "Empty");

  // Header-only files still replace all seven colours. The fifth value, 0xFFFFFFFF, is the one the
  // label reads back below.
  EXPECT_EQ(SchemeColors(), other);
  // Every picture applied by the full scheme must be cleared, not left from before.
  for (const TSchemeImage& row : SchemeImageTable())
    EXPECT_EQ(FillPixel(fMain.FindDeep(row.Control)), 0u) << row.Control;
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccPlay")), 0u);
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccSound")), 0u);
  EXPECT_TRUE(SchemePictures.MainPlay.IsEmpty());
  EXPECT_TRUE(SchemePictures.MainSound.IsEmpty());
  EXPECT_EQ(static_cast<ui::Label*>(fMain.FindDeep("lblComposition"))->FontColor(), 0xFFFFFFFFu);
}

TEST_F(ColorSchemeTest, MissingFileChangesNothing) {
  SchemeBuilder scheme;
  scheme.AddWindow("frmMain");
  scheme.Write(PathOf("Brass"));
  TColorScheme::Apply(fMain, "Brass");

  // A scheme that cannot be found keeps the earlier colours and pictures, and does not leave the
  // window frozen.
  TColorScheme::Apply(fMain, "NoSuchScheme");
  EXPECT_EQ(SchemeColors(), kColors);
  EXPECT_EQ(FillPixel(fMain.FindDeep("rcTopLeft")), scheme.Colour("frmMain", "TopLeft.png"));
  EXPECT_EQ(FrozenWindow(), nullptr);
}

// While a scheme is applied the window is frozen, afterwards every control has its own
// enabled state back, whatever the file holds.
TEST_F(ColorSchemeTest, WindowIsFrozenDuringTheApplyAndAlwaysUnfrozen) {
  SchemeBuilder scheme;
  scheme.AddWindow("frmMain");
  scheme.Write(PathOf("Good"));
  std::string bytes = EncodeSchemeFile(kColors, scheme.Entries());
  {
    std::ofstream(PathOf("Cut"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string negative = bytes.substr(0, 28) + std::string("\x05\x00\x00\x00", 4) +
                           std::string(10, 'x') + std::string(8, '\xFF') + bytes.substr(28);
    std::ofstream(PathOf("Negative"), std::ios::binary) << negative;
    std::ofstream(PathOf("Short"), std::ios::binary) << bytes.substr(0, 20);
    std::string garbage = bytes;
    // Overwrites every 97th byte from offset 40; the byte at 40 becomes 280 cut to a char, which
    // is 24.
    for (std::size_t i = 40; i < garbage.size(); i += 97) garbage[i] = static_cast<char>(i * 7);
    std::ofstream(PathOf("Garbage"), std::ios::binary) << garbage;
  }
  // A control disabled before the apply must still be disabled after it, so Apply must restore
  // each control's own state rather than enable everything.
  fMain.FindDeep("ccClose")->SetEnabled(false);
  bool frozenDuringApply = false;
  // The play-state hook is called during the apply, so it samples whether the main window is
  // frozen and its controls disabled at that moment.
  TColorScheme::SetPlayerState({[&] {
                                  frozenDuringApply = FrozenWindow() == &fMain &&
                                                      !fMain.FindDeep("ccPlay")->Enabled();
                                  return false;
                                },
                                {},
                                {},
                                {}});
  for (const char* name : {"Good", "Cut", "Negative", "Short", "Garbage", "Missing"}) {
    SCOPED_TRACE(name);
    frozenDuringApply = false;
    TColorScheme::Apply(fMain, name);
    // Only these two files are expected to get far enough to call the play-state hook; for the
    // rest only the restored state is checked.
    if (std::string(name) == "Good" || std::string(name) == "Cut") {
      EXPECT_TRUE(frozenDuringApply);
    }
    EXPECT_EQ(FrozenWindow(), nullptr);
    EXPECT_TRUE(fMain.FindDeep("ccPlay")->Enabled());
    EXPECT_TRUE(fMain.FindDeep("rcTopLeft")->Enabled());
    EXPECT_FALSE(fMain.FindDeep("ccClose")->Enabled());
  }
  // The half file still dressed the controls whose entries lie before the cut.
  TColorScheme::Apply(fMain, "Cut");
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccPlay")), scheme.Colour("frmMain", "Pause.png"));
  // The cut falls before this control's entry, so it is left with no picture.
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccBackToLastMainPath")), 0u);
}

TEST_F(ColorSchemeTest, LastOfTwoEntriesWithTheSameNameIsShown) {
  SchemeBuilder scheme;
  const QRgb first = scheme.Add("frmMain", "TopLeft.png");
  const QRgb second = scheme.Add("frmMain", "TopLeft.png");
  ASSERT_NE(first, second);
  scheme.Write(PathOf("Twice"));
  TColorScheme::Apply(fMain, "Twice");
  // When a name occurs twice in one file, the later entry wins.
  EXPECT_EQ(FillPixel(fMain.FindDeep("rcTopLeft")), second);
}

// A small play-list window with the parts the scheme dresses.
class PlayListWindow : public ui::Form {
 public:
  explicit PlayListWindow(int ARows) {
    SetName("frmPlayList");
    // Adds a 30×30 rectangle under a parent and returns it, so nested parts can be built in one
    // expression.
    auto put = [](ui::Control& AParent, const char* AName) -> ui::Control& {
      auto& c = AParent.Add<ui::Rectangle>();
      c.SetName(AName);
      c.SetBounds(0, 0, 30, 30);
      return c;
    };
    for (const char* name :
         {"ccPlay", "ccSound", "rcCompositionListTopLeftAngle", "rcCompositionListTopRightAngle",
          "rcCompositionListBottomLeftAngle", "rcCompositionListBottomRightAngle"})
      put(*this, name);
    for (const TSchemeImage& row : SchemeImageTable()) put(*this, row.Control);
    auto& list = Add<ui::ScrollBox>();
    list.SetName("sbCompositions");
    put(list, "rcCompositionsListBackground");
    for (int i = 0; i < ARows; ++i) {
      auto& row = list.Add<ui::Control>();
      row.SetName("Composition_" + std::to_string(i));
      // The row tag is how Apply tells composition rows apart from other children of the list.
      row.SetTag(TColorScheme::kRowTag);
      auto& frame = put(put(row, "recBackground"), "rcFocusFrame");
      // A 6-pixel stroke, so the test can check that Apply changes only its colour and keeps its
      // thickness.
      static_cast<ui::Shape&>(frame).SetStroke(0xFF000000, 6);
      // Row i plays "/music/i.mp3", and the hooks set below map rows to these names.
      Names.push_back("/music/" + std::to_string(i) + ".mp3");
    }
    auto& label = Add<ui::Label>();
    label.SetName("lblTotal");
  }
  std::vector<std::string> Names;
};

TEST_F(ColorSchemeTest, PlayListWindowGetsItsOwnPicturesAndTheMainWindowToo) {
  SchemeBuilder scheme;
  scheme.AddWindow("frmMain");
  scheme.AddWindow("frmPlayList");
  for (const char* image :
       {"PlayListCompositionControlBackgroundSelectedFalse.png",
        "PlayListCompositionControlBackgroundSelectedTrue.png", "CompositionListTopLeftAngle.png",
        "CompositionListTopRightAngle.png", "CompositionListBottomLeftAngle.png",
        "CompositionListBottomRightAngle.png"})
    scheme.Add("frmPlayList", image);
  scheme.Write(PathOf("Brass"));
  PlayListWindow list(3);
  // Playing at volume 0. The current composition is Names[1], and a row's name is taken from its
  // number: "Composition_2" loses its first 12 characters to give "2", which maps to
  // "/music/2.mp3".
  TColorScheme::SetPlayerState(
      {[] { return true; }, [] { return 0.0f; }, [&] { return list.Names[1]; },
       [&](const ui::Control& ARow) {
         return list.Names[std::stoul(ARow.Name().substr(std::string("Composition_").size()))];
       }});

  TColorScheme::Apply(list, "Brass");

  const std::string pl = "frmPlayList";
  for (const TSchemeImage& row : SchemeImageTable()) {
    EXPECT_EQ(FillPixel(list.FindDeep(row.Control)), scheme.Colour(pl, row.Image)) << row.Control;
    // Applying to the play-list window also applies the scheme to the main window, each from its
    // own part of the file.
    EXPECT_EQ(FillPixel(fMain.FindDeep(row.Control)), scheme.Colour("frmMain", row.Image));
  }
  EXPECT_EQ(FillPixel(list.FindDeep("ccPlay")), scheme.Colour(pl, "Play.png"));
  EXPECT_EQ(FillPixel(list.FindDeep("ccSound")), scheme.Colour(pl, "Mute.png"));
  EXPECT_EQ(FillPixel(fMain.FindDeep("ccPlay")), scheme.Colour("frmMain", "Play.png"));
  const QRgb unselected =
      scheme.Colour(pl, "PlayListCompositionControlBackgroundSelectedFalse.png");
  const QRgb selected = scheme.Colour(pl, "PlayListCompositionControlBackgroundSelectedTrue.png");
  for (int i = 0; i < 3; ++i) {
    ui::Control* background =
        list.FindDeep("Composition_" + std::to_string(i))->FindChild("recBackground");
    // Only row 1, whose composition is the current one, wears the selected background.
    EXPECT_EQ(FillPixel(background), i == 1 ? selected : unselected) << i;
    auto* frame = static_cast<ui::Shape*>(background->FindChild("rcFocusFrame"));
    // The focus frame takes the scheme's focus colour and keeps its 6-pixel thickness.
    EXPECT_EQ(frame->StrokeColor(), kColors.Focus);
    EXPECT_EQ(frame->StrokeThickness(), 6);
  }
  // The list background uses the same picture as an unselected row.
  EXPECT_EQ(FillPixel(list.FindDeep("rcCompositionsListBackground")), unselected);
  EXPECT_EQ(FillPixel(list.FindDeep("rcCompositionListBottomRightAngle")),
            scheme.Colour(pl, "CompositionListBottomRightAngle.png"));
  EXPECT_EQ(SchemePictures.RowSelected.Pixel(0, 0), selected);
  EXPECT_EQ(SchemePictures.PlayListPause.Pixel(0, 0), scheme.Colour(pl, "Pause.png"));
  EXPECT_EQ(static_cast<ui::Label*>(list.FindDeep("lblTotal"))->FontColor(), kColors.Font);
  EXPECT_EQ(FrozenWindow(), nullptr);
}

// The schemes the build draws carry every picture of the image table, at the size of the
// control that wears it.
TEST_F(ColorSchemeTest, ShippedSchemesDressTheWholeMainWindow) {
  // These schemes are read from the program folder named by TS_PROGRAM_DIR rather than the
  // temporary folder.
  TColorScheme::SetFacesFolder(std::string(std::getenv("TS_PROGRAM_DIR")) + "/Accessories/Faces");
  for (const char* name : {"Steampunk", "Obsidian", "Porcelain"}) {
    SCOPED_TRACE(name);
    // Colours are cleared before each scheme, so the alpha check below sees this scheme's font
    // colour.
    SetSchemeColors({});
    TColorScheme::Apply(fMain, name);
    // The font colour must be fully opaque.
    EXPECT_EQ(ui::AlphaOf(FontColor()), 0xFF);
    for (const TSchemeImage& row : SchemeImageTable()) {
      auto* shape = static_cast<ui::Shape*>(fMain.FindDeep(row.Control));
      // Each picture must match its control's size exactly in both width and height.
      EXPECT_EQ(shape->FillPicture().Width(), static_cast<int>(shape->Width())) << row.Control;
      EXPECT_EQ(shape->FillPicture().Height(), static_cast<int>(shape->Height())) << row.Control;
    }
    EXPECT_FALSE(SchemePictures.MainPlay.IsEmpty());
    EXPECT_FALSE(SchemePictures.MainPause.IsEmpty());
    EXPECT_FALSE(SchemePictures.MainMute.IsEmpty());
  }
}

}  // namespace
}  // namespace tunesorter
