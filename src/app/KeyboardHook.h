#pragma once
// Loading the keyboard hook library and switching the global keys on and off.
//
// The library libTunesorterKeyboardHook.so lies beside the executable; its export
// "void Hook(bool)" switches the global keys on (they then reach the player as mailbox
// messages) and off. The library stays loaded until the process ends.
//
// Threading: main thread.

#include <string>

namespace tunesorter {

inline constexpr const char* kKeyboardHookLibrary = "libTunesorterKeyboardHook.so";
inline constexpr const char* kKeyboardHookFatalMessage =
    "Fatal error. Can`t load keydoard hook dll";

// Loads the library from AFolder (with a trailing "/"), finds its "Hook" export and calls it
// with true. False when the library or the export is missing.
bool LoadKeyboardHook(const std::string& AFolder);
// Calls Hook with false when the export was found; nothing otherwise.
void UnhookKeyboard();

}  // namespace tunesorter
