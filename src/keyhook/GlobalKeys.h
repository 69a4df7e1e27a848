#pragma once
// The global keys of the keyboard hook library and the mailbox command each one sends.
//
// Media keys alone, and combinations of Ctrl+Alt (with Shift for winding) with a key. A key
// with a release command (the winding keys) sends that command when it is let go, so winding
// lasts as long as the key is held. Repeats of a held key (the keyboard's auto-repeat) send
// the command again only for the keys marked so (volume steps and skips).

#include <cstdint>
#include <vector>

namespace tunesorter::keyhook {

// The modifiers of a combination (X11's ShiftMask, ControlMask and Mod1Mask values).
enum TKeyModifier : uint16_t {
  kmNone = 0,
  kmShift = 1 << 0,
  kmControl = 1 << 2,
  kmAlt = 1 << 3,
};

struct TGlobalKey {
  uint32_t KeySym;      // the X key symbol (its unshifted form)
  uint16_t Modifiers;   // a combination of TKeyModifier
  const char* Name;     // as the log names it, e.g. "Ctrl+Alt+Right"
  uint8_t Code;         // the mailbox command of a press
  uint8_t ReleaseCode;  // the command of the release; 0 = none
  bool Repeats;         // a held key's repeats send Code again
};

// Every global key.
const std::vector<TGlobalKey>& GlobalKeys();

}  // namespace tunesorter::keyhook
