#pragma once
// The text of the journal of sort actions (collection/UndoJournal.h): one action a line.
//
// File format (bytes; a field holds any bytes, with "%", tab, line feed, carriage return and
// the other control characters written as "%" and two upper-case hex digits):
//   Tunesorter undo journal 1\n
//   one line per action: ten fields separated by tabs, ended by \n:
//     state ("pending" or "undone"), kind ("move" or "copy"), corner (control name),
//     source, destination, size, seconds and nanoseconds of the result's last write,
//     index in the play list (-1: none), main path
//   end <number of action lines>\n
// The last line counts the others, so a journal cut after a whole line is told apart.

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

}  // namespace tunesorter
