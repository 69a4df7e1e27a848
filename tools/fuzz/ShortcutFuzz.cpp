// Fuzz target: the shell-link reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/Shortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tunesorter::ParseShellLink(AData, ASize);
  return 0;
}
