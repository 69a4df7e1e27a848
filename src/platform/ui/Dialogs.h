#pragma once
// Modal dialogs of the toolkit. (Message boxes are platform/MessageBox.h.)
// Main thread only.

#include <functional>
#include <string>

namespace tunesorter::ui {

// Asks the user for a folder, starting in AStartFolder. Returns the chosen folder, or an
// empty text when the user cancelled.
std::string ChooseFolder(const std::string& ACaption, const std::string& AStartFolder);

// Replaces the dialog (tests): the hook receives the caption and the start folder and
// returns the answer. Empty: the dialog again. Returns the previous hook.
using ChooseFolderHook = std::function<std::string(const std::string&, const std::string&)>;
ChooseFolderHook SetChooseFolderHook(ChooseFolderHook AHook);

}  // namespace tunesorter::ui
