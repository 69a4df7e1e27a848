/*
 * Applies a colour scheme file to a window and keeps the scheme's colours and swap pictures for
 * the rest of the program. Apply freezes the window, opens the scheme file with the list of
 * entries the window needs, stores the seven colours in atomics and loads the main window's state
 * pictures into SchemePictures. It then fills the shapes named in the image table and sets the
 * label and glow colours. For the play-list window it does the same with that window's own
 * pictures, rows and list corners. The player's state comes from the callbacks in gPlayerState, or
 * from the application state where a callback is empty.
 */
#include "views/ColorScheme.h"

#include <atomic>

#include "app/AppState.h"
#include "platform/ProgramFolder.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "views/WaitWindow.h"

namespace tunesorter {
namespace {

// The colours: atomics, because workers read them while the main thread may apply a scheme.
std::atomic<uint32_t> gLighter{0}, gCannotExecute{0}, gBlank{0}, gMark{0}, gFont{0}, gFocus{0},
    gClick{0};

// Empty means the default folder under the program folder; SetFacesFolder keeps any other value
// ending in '/'.
std::string gFacesFolder;
// Set by SetPlayerState; an empty member falls back to the application state in IsPlaying, Volume
// and CurrentComposition below.
TSchemePlayerState gPlayerState;

// The pictures of the holders, besides the image table.
const char* const kRowFalse = "PlayListCompositionControlBackgroundSelectedFalse.png";
const char* const kRowTrue = "PlayListCompositionControlBackgroundSelectedTrue.png";
const TSchemeImage kListAngles[] = {
    {"CompositionListTopLeftAngle.png", "rcCompositionListTopLeftAngle"},
    {"CompositionListBottomLeftAngle.png", "rcCompositionListBottomLeftAngle"},
    {"CompositionListTopRightAngle.png", "rcCompositionListTopRightAngle"},
    {"CompositionListBottomRightAngle.png", "rcCompositionListBottomRightAngle"},
};

// Freezes a window until the returned object goes, however its scope is left. During a wait
// in progress (a frozen window or a wait window) the wait keeps its own freeze and its end is
// left to it.
auto Freeze(ui::Form& AWindow) {
  // The freeze is taken only when no wait is already active, and own is captured by value, so the
  // guard ends exactly the wait it began.
  const bool own = FrozenWindow() == nullptr && ActiveWaitWindow() == nullptr;
  if (own) BeginWait(&AWindow, 0, 0, 0, false);
  return ScopeExit([own] {
    if (own) EndWait();
  });
}

// Loads the winning entry into APicture; a missing or undecodable one leaves it empty.
void LoadEntry(SchemeFileReader& AFile, const std::string& AWindow, const char* AImage,
               ui::Picture& APicture) {
  // Cleared first, so a missing entry or a failed decode leaves the holder empty instead of
  // keeping the previous scheme's picture.
  APicture = ui::Picture();
  AFile.Load(SchemeEntryName(AWindow, AImage), [&](std::string_view AData) {
    APicture = ui::Picture::Decode(AData.data(), AData.size());
    // Tells the reader whether this data gave a usable picture.
    return !APicture.IsEmpty();
  });
}

void SetFill(ui::Control* AControl, const ui::Picture& APicture) {
  // dynamic_cast of a null pointer gives null, so a control that FindDeep did not find, or one
  // that is not a shape, is skipped.
  if (auto* shape = dynamic_cast<ui::Shape*>(AControl)) shape->SetFillPicture(APicture);
}

void LoadFill(SchemeFileReader& AFile, ui::Form& AWindow, const char* AImage,
              const char* AControl) {
  // The control is looked up first, so a window without it never reads the entry.
  ui::Control* control = AWindow.FindDeep(AControl);
  if (!control) return;
  ui::Picture picture;
  LoadEntry(AFile, AWindow.Name(), AImage, picture);
  SetFill(control, picture);
}

ui::Form* FindWindow(const std::string& AName) {
  // Linear search by name: the first form with that name wins, and nullptr comes back when there
  // is none.
  for (ui::Form* form : ui::Forms())
    if (form->Name() == AName) return form;
  return nullptr;
}

bool IsPlaying() {
  return gPlayerState.IsPlaying ? gPlayerState.IsPlaying() : GetPlayState() == psPlay;
}
float Volume() {
  return gPlayerState.Volume ? gPlayerState.Volume() : AppState.sgVolume;
}
std::string CurrentComposition() {
  return gPlayerState.CurrentComposition ? gPlayerState.CurrentComposition()
                                         : AppState.sComposition;
}

// The play and sound controls of a window show the picture of the player's state.
void ShowStatePictures(ui::Form& AWindow, const ui::Picture& APlay, const ui::Picture& APause,
                       const ui::Picture& ASound, const ui::Picture& AMute) {
  SetFill(AWindow.FindDeep("ccPlay"), IsPlaying() ? APlay : APause);
  // A volume of 0 or less shows the mute picture; 0.5, for example, shows the sound picture.
  SetFill(AWindow.FindDeep("ccSound"), Volume() > 0 ? ASound : AMute);
}

// The glow effects of every control take the scheme's colours.
void RefreshGlowColors(ui::Form& AWindow, const TSchemeColors& AColors) {
  const std::pair<const char*, ui::Color> effects[] = {{"geFocusShadow", AColors.Focus},
                                                       {"geClick", AColors.Click},
                                                       {"geLighter", AColors.Lighter},
                                                       {"geMark", AColors.Mark}};
  // Every control of the window is visited, and each may carry several of the four effects.
  AWindow.ForEach([&](ui::Control& AControl) {
    for (const auto& [name, colour] : effects) {
      if (ui::Effect* effect = AControl.FindEffect(name)) {
        // The glow's cached image follows its colour, so a switched-off effect shows the new
        // colour as soon as it is switched on.
        effect->SetGlowColor(colour);
        effect->UpdateParentEffects();
      }
    }
  });
}

void ApplyCommonImages(SchemeFileReader& AFile, ui::Form& AWindow, const TSchemeColors& AColors) {
  TColorScheme::SetLabelColor(AWindow, AColors.Font);
  for (const TSchemeImage& row : SchemeImageTable())
    LoadFill(AFile, AWindow, row.Image, row.Control);
  RefreshGlowColors(AWindow, AColors);
}

void ApplyPlayListImages(SchemeFileReader& AFile, ui::Form& AWindow, const TSchemeColors& AColors) {
  const std::string window = TColorScheme::kPlayListWindowName;
  LoadEntry(AFile, window, "Play.png", SchemePictures.PlayListPlay);
  LoadEntry(AFile, window, "Pause.png", SchemePictures.PlayListPause);
  LoadEntry(AFile, window, "Sound.png", SchemePictures.PlayListSound);
  LoadEntry(AFile, window, "Mute.png", SchemePictures.PlayListMute);
  ShowStatePictures(AWindow, SchemePictures.PlayListPlay, SchemePictures.PlayListPause,
                    SchemePictures.PlayListSound, SchemePictures.PlayListMute);
  LoadEntry(AFile, window, kRowFalse, SchemePictures.RowUnselected);
  LoadEntry(AFile, window, kRowTrue, SchemePictures.RowSelected);

  // The rows, from the last to the first: the current composition's row is selected.
  if (ui::Control* list = AWindow.FindDeep("sbCompositions")) {
    const std::string current = CurrentComposition();
    // The child list is copied once, so the loop walks a fixed list of rows.
    const std::vector<ui::Control*> children = list->ChildList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      ui::Control& row = **it;
      // Only composition rows carry kRowTag; other children of the list are left alone.
      if (row.Tag() != TColorScheme::kRowTag) continue;
      ui::Control* background = row.FindChild("recBackground");
      if (!background) continue;
      // A row is selected only when there is a RowComposition callback and the current composition
      // is not empty. With current "a.mp3", a row whose RowComposition returns "a.mp3" gets
      // RowSelected and every other row gets RowUnselected. With an empty current, all rows stay
      // unselected, even a row whose name is also empty.
      const bool selected = gPlayerState.RowComposition && !current.empty() &&
                            gPlayerState.RowComposition(row) == current;
      SetFill(background, selected ? SchemePictures.RowSelected : SchemePictures.RowUnselected);
      // The focus frame keeps its stroke thickness and only takes the scheme's focus colour.
      if (auto* frame = dynamic_cast<ui::Shape*>(background->FindChild("rcFocusFrame")))
        frame->SetStroke(AColors.Focus, frame->StrokeThickness());
    }
  }
  // The list's own background reuses the unselected row picture.
  SetFill(AWindow.FindDeep("rcCompositionsListBackground"), SchemePictures.RowUnselected);
  for (const TSchemeImage& angle : kListAngles)
    LoadFill(AFile, AWindow, angle.Image, angle.Control);
  // The shared table images, label colours and glow colours are applied last, after this window's
  // own holders are loaded.
  ApplyCommonImages(AFile, AWindow, AColors);
}

}  // namespace

TSchemePictures SchemePictures;

// Relaxed loads: each colour is a single value read on its own, with no ordering against the other
// colours.
ui::Color LighterColor() {
  return gLighter.load(std::memory_order_relaxed);
}
ui::Color CannotExecuteColor() {
  return gCannotExecute.load(std::memory_order_relaxed);
}
ui::Color BlankColor() {
  return gBlank.load(std::memory_order_relaxed);
}
ui::Color MarkColor() {
  return gMark.load(std::memory_order_relaxed);
}
ui::Color FontColor() {
  return gFont.load(std::memory_order_relaxed);
}
ui::Color FocusColor() {
  return gFocus.load(std::memory_order_relaxed);
}
ui::Color ClickColor() {
  return gClick.load(std::memory_order_relaxed);
}

TSchemeColors SchemeColors() {
  return {LighterColor(), CannotExecuteColor(), BlankColor(), MarkColor(),
          FontColor(),    FocusColor(),         ClickColor()};
}

void SetSchemeColors(const TSchemeColors& AColors) {
  gLighter = AColors.Lighter;
  gCannotExecute = AColors.CannotExecute;
  gBlank = AColors.Blank;
  gMark = AColors.Mark;
  gFont = AColors.Font;
  gFocus = AColors.Focus;
  gClick = AColors.Click;
}

// The main window's entries are always listed, because Apply on the play-list window also loads
// the main window's pictures. The play-list window adds its state pictures, its image table, the
// four corners and the two row pictures.
std::vector<std::u16string> TColorScheme::WantedEntries(bool APlayList) {
  std::vector<std::u16string> names;
  for (const TSchemeImage& state : StatePictureImages())
    names.push_back(SchemeEntryName(kMainWindowName, state.Image));
  for (const TSchemeImage& row : SchemeImageTable())
    names.push_back(SchemeEntryName(kMainWindowName, row.Image));
  if (APlayList) {
    for (const TSchemeImage& state : StatePictureImages())
      names.push_back(SchemeEntryName(kPlayListWindowName, state.Image));
    for (const TSchemeImage& row : SchemeImageTable())
      names.push_back(SchemeEntryName(kPlayListWindowName, row.Image));
    for (const TSchemeImage& angle : kListAngles)
      names.push_back(SchemeEntryName(kPlayListWindowName, angle.Image));
    names.push_back(SchemeEntryName(kPlayListWindowName, kRowFalse));
    names.push_back(SchemeEntryName(kPlayListWindowName, kRowTrue));
  }
  return names;
}

void TColorScheme::Apply(ui::Form& AWindow, const std::string& AName) {
  // The window's name, not its type, decides whether the play-list part runs.
  const bool playList = AWindow.Name() == kPlayListWindowName;
  // The guard lives until Apply returns, so the early return on an unreadable file also unfreezes
  // the window.
  const auto freeze = Freeze(AWindow);
  SchemeFileReader file;
  // A file that cannot be opened makes Apply return before any colour or picture changes.
  if (!file.Open(SchemeFileName(AName), WantedEntries(playList))) return;
  const TSchemeColors colors = file.Colors();
  SetSchemeColors(colors);

  // For the play-list window, the main window is looked up by name; its pictures are loaded into
  // the holders even when it is not found.
  ui::Form* main = playList ? FindWindow(kMainWindowName) : &AWindow;
  LoadEntry(file, kMainWindowName, "Play.png", SchemePictures.MainPlay);
  LoadEntry(file, kMainWindowName, "Pause.png", SchemePictures.MainPause);
  LoadEntry(file, kMainWindowName, "Sound.png", SchemePictures.MainSound);
  LoadEntry(file, kMainWindowName, "Mute.png", SchemePictures.MainMute);
  if (main) {
    ShowStatePictures(*main, SchemePictures.MainPlay, SchemePictures.MainPause,
                      SchemePictures.MainSound, SchemePictures.MainMute);
    ApplyCommonImages(file, *main, colors);
  }
  if (playList) ApplyPlayListImages(file, AWindow, colors);
}

void TColorScheme::SetLabelColor(ui::Control& AWindow, ui::Color AColor) {
  // ForEach reaches labels at any depth, and the Kind check makes the static_cast to Label valid.
  AWindow.ForEach([AColor](ui::Control& AControl) {
    if (AControl.Kind() == ui::ControlKind::Label)
      static_cast<ui::Label&>(AControl).SetFontColor(AColor);
  });
}

void TColorScheme::ClearLook(ui::Control& AWindow) {
  constexpr ui::Color kInvisibleLabels = 0x0096009B;
  SetLabelColor(AWindow, kInvisibleLabels);
  AWindow.ForEach([](ui::Control& AControl) {
    // Every shape of the window loses its fill, not only the picture holders.
    if (auto* shape = dynamic_cast<ui::Shape*>(&AControl)) shape->SetFillColor(0);
  });
}

std::string TColorScheme::FacesFolder() {
  if (!gFacesFolder.empty()) return gFacesFolder;
  return ProgramFolder() + "Accessories/Faces/";
}

void TColorScheme::SetFacesFolder(std::string AFolder) {
  // Example: "faces" becomes "faces/", so SchemeFileName can append the name directly; an empty
  // string stays empty and restores the default.
  if (!AFolder.empty() && AFolder.back() != '/') AFolder += '/';
  gFacesFolder = std::move(AFolder);
}

std::string TColorScheme::SchemeFileName(const std::string& AName) {
  // Example: with the default folder, "Dark" gives ProgramFolder() + "Accessories/Faces/Dark.mrf".
  return FacesFolder() + AName + ".mrf";
}

void TColorScheme::SetPlayerState(TSchemePlayerState AState) {
  gPlayerState = std::move(AState);
}
const TSchemePlayerState& TColorScheme::PlayerState() {
  return gPlayerState;
}

}  // namespace tunesorter
