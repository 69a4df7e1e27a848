#pragma once
// The journal of sort actions: every copy and move into a corner's folder that the sorting
// completes (a click, a key, or a step in mark mode) is recorded so that it can be undone.
//
// The journal is the file "Tunesorter.undo" in the folder of the settings file. It holds the
// last kMaxActions actions, the oldest first; an undone action stays in it, marked, until it
// falls off the front. Each change is a read-modify-write of the whole file, written
// atomically; its text is that of collection/UndoJournalText.h. A file that cannot be read
// whole (not ours, cut short, over kMaxFileBytes) is renamed to "Tunesorter.undo.damaged" with
// one log line, and a new journal begins.
//
// Threading: every operation may be called from any thread; one process-wide lock makes each
// read-modify-write whole. The lock is never held while another thread is waited for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collection/UndoJournalText.h"

namespace tunesorter {

class TUndoJournal {
 public:
  static constexpr const char* kFileName = "Tunesorter.undo";
  static constexpr const char* kDamagedSuffix = ".damaged";
  static constexpr size_t kMaxActions = 100;
  static constexpr uint64_t kMaxFileBytes = uint64_t{1} << 20;

  // The journal's path: "Tunesorter.undo" beside the settings file.
  static std::string FilePath();

  // The actions of the journal, the oldest first; empty for a missing or damaged file (a
  // damaged one is set aside first).
  static std::vector<TUndoAction> Actions();
  // Appends AAction, dropping the oldest beyond kMaxActions, and writes the file. False when
  // it could not be written (logged).
  static bool Record(const TUndoAction& AAction);
  // The most recent action that is not undone, with its position in Actions().
  struct TPending {
    size_t Position;
    TUndoAction Action;
  };
  static std::optional<TPending> LastPending();
  // True when the journal holds an action that is not undone.
  static bool HasPending();
  // Marks the action at APosition undone (MarkUndone) or removes it (Drop), when it still
  // equals AAction there. False when it does not, or the file could not be written.
  static bool MarkUndone(size_t APosition, const TUndoAction& AAction);
  static bool Drop(size_t APosition, const TUndoAction& AAction);
};

}  // namespace tunesorter
