#pragma once
// Modal message boxes with the system's exact texts.
//
// A hook can take the place of the box (tests, and the program when it is told to log its
// messages instead of showing them): it receives the text and no dialog is shown.

#include <functional>
#include <string>

namespace tunesorter {

using MessageHook = std::function<void(const std::string& AText)>;

// Shows AText in a modal message box with an OK button and returns when it is dismissed.
// Callable from any thread: off the main thread the box is shown there and the caller waits.
void ShowMessage(const std::string& AText);

enum TMessageBoxIcon { mbiNone, mbiWarning };
// The same with its own caption (empty: the application's name) and icon; the hook receives
// only the text.
void ShowMessageBox(const std::string& AText, const std::string& ACaption, TMessageBoxIcon AIcon);

// Replaces the dialog by AHook (empty: dialogs again). Thread-safe; returns the previous hook.
MessageHook SetMessageHook(MessageHook AHook);

}  // namespace tunesorter
