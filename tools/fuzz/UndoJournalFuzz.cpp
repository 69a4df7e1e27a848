// Fuzz target: the undo journal's reader on arbitrary bytes. Whatever it accepts must come back
// the same through writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collection/UndoJournalText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const auto actions = tunesorter::DecodeUndoJournal(
      std::string_view(reinterpret_cast<const char*>(AData), ASize));
  if (!actions) return 0;
  const auto again = tunesorter::DecodeUndoJournal(tunesorter::EncodeUndoJournal(*actions));
  if (!again || *again != *actions) std::abort();
  return 0;
}
