/*
 * Builds the one table of global key bindings. Each row pairs an X key symbol and a modifier mask
 * with a log name, the command sent on press, an optional release command, and whether
 * auto-repeats send it again. The table is built on the first call and returned by reference, so
 * pointers into it that the keyboard hook keeps in its maps stay valid for the life of the
 * process.
 */
#include "keyhook/GlobalKeys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "app/CommandTable.h"

namespace tunesorter::keyhook {

namespace {

// The keyboard hook masks a press's state down to Shift, Control and Alt before the lookup, so
// these rows match only when Shift is up.
constexpr uint16_t kCtrlAlt = kmControl | kmAlt;
// Adding Shift lets the winding keys reuse Right and Left without clashing with the Ctrl+Alt skip
// rows, because the hook looks keys up by keycode plus modifiers.
constexpr uint16_t kWinding = kmControl | kmAlt | kmShift;

}  // namespace

const std::vector<TGlobalKey>& GlobalKeys() {
  // A function-local static, initialised once and never rebuilt. The five F-key rows send
  // cmSetOfPaths0 through cmSetOfPaths0 + 4, one command per set.
  static const std::vector<TGlobalKey> keys = {
      {XF86XK_AudioPlay, kmNone, "XF86AudioPlay", cmPlayClick, 0, false},
      {XF86XK_AudioNext, kmNone, "XF86AudioNext", cmNextTrack, 0, false},
      {XF86XK_AudioPrev, kmNone, "XF86AudioPrev", cmPrevTrack, 0, false},
      {XF86XK_AudioRaiseVolume, kmNone, "XF86AudioRaiseVolume", cmVolumeUp, 0, true},
      {XF86XK_AudioLowerVolume, kmNone, "XF86AudioLowerVolume", cmVolumeDown, 0, true},
      {XF86XK_AudioMute, kmNone, "XF86AudioMute", cmSoundClick, 0, false},
      {XK_space, kCtrlAlt, "Ctrl+Alt+Space", cmPlayClick, 0, false},
      {XK_Right, kCtrlAlt, "Ctrl+Alt+Right", cmNextTrack, 0, false},
      {XK_Left, kCtrlAlt, "Ctrl+Alt+Left", cmPrevTrack, 0, false},
      {XK_Up, kCtrlAlt, "Ctrl+Alt+Up", cmVolumeUp, 0, true},
      {XK_Down, kCtrlAlt, "Ctrl+Alt+Down", cmVolumeDown, 0, true},
      {XK_m, kCtrlAlt, "Ctrl+Alt+M", cmSoundClick, 0, false},
      {XK_Next, kCtrlAlt, "Ctrl+Alt+Page Down", cmNextNSeconds, 0, true},
      {XK_Prior, kCtrlAlt, "Ctrl+Alt+Page Up", cmPrevNSeconds, 0, true},
      {XK_v, kCtrlAlt, "Ctrl+Alt+V", cmChangeView, 0, false},
      {XK_r, kCtrlAlt, "Ctrl+Alt+R", cmApplicationVisible, 0, false},
      {XK_1, kCtrlAlt, "Ctrl+Alt+1", cmTargetTopLeft, 0, false},
      {XK_2, kCtrlAlt, "Ctrl+Alt+2", cmTargetTopRight, 0, false},
      {XK_3, kCtrlAlt, "Ctrl+Alt+3", cmTargetBottomLeft, 0, false},
      {XK_4, kCtrlAlt, "Ctrl+Alt+4", cmTargetBottomRight, 0, false},
      {XK_c, kCtrlAlt, "Ctrl+Alt+C", cmCopyModeCycle, 0, false},
      {XK_F1, kCtrlAlt, "Ctrl+Alt+F1", cmSetOfPaths0, 0, false},
      {XK_F2, kCtrlAlt, "Ctrl+Alt+F2", cmSetOfPaths0 + 1, 0, false},
      {XK_F3, kCtrlAlt, "Ctrl+Alt+F3", cmSetOfPaths0 + 2, 0, false},
      {XK_F4, kCtrlAlt, "Ctrl+Alt+F4", cmSetOfPaths0 + 3, 0, false},
      {XK_F5, kCtrlAlt, "Ctrl+Alt+F5", cmSetOfPaths0 + 4, 0, false},
      {XK_k, kCtrlAlt, "Ctrl+Alt+K", cmMarkModeClick, 0, false},
      {XK_d, kCtrlAlt, "Ctrl+Alt+D", cmDuplicateModeClick, 0, false},
      {XK_Right, kWinding, "Ctrl+Alt+Shift+Right", cmRewindForward, cmRewindStop, false},
      {XK_Left, kWinding, "Ctrl+Alt+Shift+Left", cmRewindBackward, cmRewindStop, false},
      {XK_z, kCtrlAlt, "Ctrl+Alt+Z", cmUndoLastSort, 0, false},
  };
  // The hook walks rows in this order and assigns them into its key map. A repeated symbol and
  // modifier pair would let the later row overwrite the earlier one.
  return keys;
}

}  // namespace tunesorter::keyhook
