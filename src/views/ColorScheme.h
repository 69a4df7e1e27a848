#pragma once
// Colour schemes: the seven scheme colours, the ten scheme pictures, and applying a scheme
// file ("Accessories/Faces/<name>.mrf" beside the program) to the main window ("frmMain") or
// to the play-list window ("frmPlayList").
//
// Threading: Apply, SetLabelColor and the pictures belong to the main thread. The colours
// may be read from any thread (the glow and highlight workers do).

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Picture.h"
#include "views/SchemeFile.h"
#include "views/SchemeImages.h"

namespace tunesorter {

// --- the seven colours -----------------------------------------------------------------------
// No meaningful value before the first scheme is loaded.
ui::Color LighterColor();
ui::Color CannotExecuteColor();
ui::Color BlankColor();
ui::Color MarkColor();
ui::Color FontColor();
ui::Color FocusColor();
ui::Color ClickColor();
TSchemeColors SchemeColors();
void SetSchemeColors(const TSchemeColors& AColors);

// --- the ten picture holders ---------------------------------------------------------------
// Pictures swapped at run time (play/pause, sound/mute, the selected row). Main thread only.
struct TSchemePictures {
  ui::Picture MainPlay;
  ui::Picture MainPause;
  ui::Picture MainSound;
  ui::Picture MainMute;
  ui::Picture PlayListPlay;
  ui::Picture PlayListPause;
  ui::Picture PlayListSound;
  ui::Picture PlayListMute;
  ui::Picture RowUnselected;
  ui::Picture RowSelected;
};
extern TSchemePictures SchemePictures;

// What applying a scheme reads of the player. An empty member reads the application state
// instead: GetPlayState() == psPlay, AppState.sgVolume, AppState.sComposition (no row is
// selected without RowComposition). The play-back side sets Volume to the composition's.
struct TSchemePlayerState {
  std::function<bool()> IsPlaying;                  // the play state is psPlay
  std::function<float()> Volume;                    // the composition's volume
  std::function<std::string()> CurrentComposition;  // the current composition's file name
  // The file name of the composition shown by a play-list row (a control with tag 26).
  std::function<std::string(const ui::Control& ARow)> RowComposition;
};

class TColorScheme {
 public:
  static constexpr const char* kMainWindowName = "frmMain";
  static constexpr const char* kPlayListWindowName = "frmPlayList";
  // The tag every composition row of the play-list window carries.
  static constexpr int kRowTag = 26;

  // Applies the scheme AName to AWindow: the colours, the main window's pictures (always) and,
  // for the play-list window, its own pictures. The window is frozen meanwhile and always
  // unfrozen again. A missing or unreadable file changes nothing; a missing or damaged
  // entry leaves its control or holder without a picture.
  static void Apply(ui::Form& AWindow, const std::string& AName);

  // Every label of AWindow, at any depth, stops following the style and takes AColor.
  static void SetLabelColor(ui::Control& AWindow, ui::Color AColor);
  // AWindow undressed until a scheme is applied: every label takes the font colour
  // 0x0096009B (its alpha is 0, so the label is invisible) and every shape's fill is cleared
  // to the colour 0.
  static void ClearLook(ui::Control& AWindow);

  // The file of a scheme: FacesFolder() + AName + ".mrf".
  static std::string SchemeFileName(const std::string& AName);
  // "Accessories/Faces/" in the program folder, with a trailing "/".
  static std::string FacesFolder();
  // Replaces the faces folder (tests and tools); empty = the program's own again.
  static void SetFacesFolder(std::string AFolder);

  static void SetPlayerState(TSchemePlayerState AState);
  static const TSchemePlayerState& PlayerState();

  // Every entry name a window's apply reads, for the file index.
  static std::vector<std::u16string> WantedEntries(bool APlayList);
};

}  // namespace tunesorter
