/*
 * Keeps the hook library and its Hook export in file-scope state: loading switches the global keys
 * on, and unhooking switches them off and forgets the export.
 */
#include "app/KeyboardHook.h"

#include "platform/DynamicLibrary.h"

namespace tunesorter {

namespace {

using THookProc = void (*)(bool);

DynamicLibrary HookLibrary;
THookProc HookProc = nullptr;

}  // namespace

bool LoadKeyboardHook(const std::string& AFolder) {
  // A library that is already loaded is not loaded again, so a repeated call only looks up Hook
  // and switches it on once more.
  if (!HookLibrary.IsLoaded() && !HookLibrary.Load(AFolder + kKeyboardHookLibrary)) return false;
  HookProc = reinterpret_cast<THookProc>(HookLibrary.Symbol("Hook"));
  if (!HookProc) return false;
  HookProc(true);
  return true;
}

void UnhookKeyboard() {
  if (!HookProc) return;
  HookProc(false);
  HookProc = nullptr;
}

}  // namespace tunesorter
