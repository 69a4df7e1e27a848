#pragma once
// The journal of sort actions: every copy and move into a corner's folder that the sorting
// completes (a click, a key, or a step in mark mode) is recorded so that it can be undone.
//
// The journal is the file "Tunesorter.undo" in the folder of the settings file. It holds the
// last kMaxActions actions, the oldest first; an undone action stays in it, marked, until it
// falls off the front. Each change is a read-modify-write of the whole file, written
// atomically. A file that cannot be read whole (not ours, cut short, over kMaxFileBytes) is
// renamed to "Tunesorter.undo.damaged" with one log line, and a new journal begins.
//
// File format (bytes; a field holds any bytes, with "%", tab, line feed, carriage return and
// the other control characters written as "%" and two upper-case hex digits):
//   Tunesorter undo journal 1\n
//   one line per action: ten fields separated by tabs, ended by \n:
//     state ("pending" or "undone"), kind ("move" or "copy"), corner (control name),
//     source, destination, size, seconds and nanoseconds of the result's last write,
//     index in the play list (-1: none), main path
//   end <number of action lines>\n
//
// Threading: every operation may be called from any thread; one process-wide lock makes each
// read-modify-write whole. The lock is never held while another thread is waited for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace tunesorter {

enum TUndoKind : uint8_t { ukMove = 0, ukCopy = 1 };

// One sort action.
struct TUndoAction {
  TUndoKind Kind = ukMove;
  std::string Corner;       // the control name of the corner ("rcTopLeft", ...)
  std::string Source;       // the composition's path before the action
  std::string Destination;  // the path written, after the free-name rule
  uint64_t Size = 0;        // of the result
  FileTime LastWrite;       // of the result
  int32_t Index = -1;       // the entry's index in the play list before the action; -1: none
  std::string MainPath;     // AppState.sMainPath at the time
  bool bUndone = false;

  bool operator==(const TUndoAction& AOther) const;
};

// The file's text for AActions (see the format above), and back. Decode returns nothing for a
// text that is not a whole journal.
std::string EncodeUndoJournal(const std::vector<TUndoAction>& AActions);
std::optional<std::vector<TUndoAction>> DecodeUndoJournal(std::string_view AText);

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
