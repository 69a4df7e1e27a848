/*
 * Keeps one procedure slot for each 8-bit code in a mutex-guarded table that is built on first
 * use. SetCommand and ClearCommands write under the lock. DispatchCommand copies one slot out
 * under the lock and runs it after releasing it. ParseCommandMessage splits raw mailbox text into
 * code and argument.
 */
#include "app/CommandTable.h"

#include <array>
#include <mutex>

#include "playback/StringFunctions.h"

namespace tunesorter {
namespace {

struct Table {
  std::mutex lock;
  std::array<TCommandProc, 256> slots;
};

Table& Commands() {
  static Table table;
  return table;
}

}  // namespace

void SetCommand(uint8_t ACode, TCommandProc AProc) {
  Table& table = Commands();
  std::lock_guard<std::mutex> guard(table.lock);
  table.slots[ACode] = std::move(AProc);
}

void ClearCommands() {
  Table& table = Commands();
  std::lock_guard<std::mutex> guard(table.lock);
  for (TCommandProc& slot : table.slots) slot = nullptr;
}

bool DispatchCommand(const std::string& ACode, const std::string& AArgument) {
  const std::optional<int64_t> code = TStringFunctions::TextToInt64(ACode);
  if (!code) return false;
  TCommandProc proc;
  {
    Table& table = Commands();
    std::lock_guard<std::mutex> guard(table.lock);
    // Masking keeps any parsed number in range: code 268 (0x10C) runs slot 12, and -1 becomes
    // 0xFF, slot 255.
    proc = table.slots[static_cast<uint64_t>(*code) & 0xFFu];
  }
  // Outside the lock: a procedure may itself change the table.
  if (!proc) return false;
  proc(AArgument);
  return true;
}

TCommandMessage ParseCommandMessage(const std::string& ARaw) {
  const size_t first = ARaw.find(';');
  const std::string rest =
      TStringFunctions::Trim(first == std::string::npos ? ARaw : ARaw.substr(first + 1));
  const size_t second = rest.find(';');
  // With no second ";", everything after the date-time is the code and the argument stays empty.
  if (second == std::string::npos) return {rest, {}};
  return {TStringFunctions::Trim(rest.substr(0, second)),
          TStringFunctions::Trim(rest.substr(second + 1))};
}

}  // namespace tunesorter
