/*
 * Keeps the journal of sort actions in one file. Every change reads the whole file, changes the
 * list in memory and writes it back atomically, all under one process-wide mutex. ReadLocked turns
 * a damaged file into an empty list after moving it aside, and Record appends with a cap.
 * MarkUndone and Drop go through ChangeAt, which acts only when the action at the given position
 * still equals the one the caller saw.
 */
#include "collection/UndoJournal.h"

#include <filesystem>
#include <mutex>

#include "app/Settings.h"
#include "framework/Logger.h"
#include "platform/AtomicFile.h"

namespace tunesorter {

namespace {

constexpr uint8_t kErrorLog = 1;

std::mutex gJournalLock;

// The journal's actions, read under gJournalLock. A file that is not a whole journal is set
// aside and counts as empty.
std::vector<TUndoAction> ReadLocked(const std::string& APath) {
  std::error_code error;
  if (!std::filesystem::exists(APath, error)) return {};
  std::string text;
  const auto size = std::filesystem::file_size(APath, error);
  std::optional<std::vector<TUndoAction>> actions;
  // A size error, a file over kMaxFileBytes, a failed read or a text that DecodeUndoJournal
  // refuses all leave actions empty, and each leads to the rename below.
  if (!error && size <= TUndoJournal::kMaxFileBytes && ReadWholeFile(APath, text))
    actions = DecodeUndoJournal(text);
  if (actions) return std::move(*actions);
  const std::string aside = APath + TUndoJournal::kDamagedSuffix;
  std::filesystem::rename(APath, aside, error);
  TLogger::AddLog("Undo journal " + APath + " is damaged: set aside as " + aside +
                      (error ? " failed: " + error.message() : std::string()),
                  kErrorLog);
  return {};
}

bool WriteLocked(const std::string& APath, const std::vector<TUndoAction>& AActions) {
  std::string error;
  if (WriteFileAtomically(APath, EncodeUndoJournal(AActions), &error)) return true;
  TLogger::AddLog("Undo journal " + APath + " can not be written: " + error, kErrorLog);
  return false;
}

// Runs AChange on the journal's actions at APosition when the action there equals AAction, and
// writes the result.
template <class F>
bool ChangeAt(size_t APosition, const TUndoAction& AAction, F AChange) {
  std::lock_guard lock(gJournalLock);
  const std::string path = TUndoJournal::FilePath();
  std::vector<TUndoAction> actions = ReadLocked(path);
  // Positions come from an earlier read taken outside this lock, so a Record in between can shift
  // them. The equality check, which includes bUndone, refuses a stale position.
  if (APosition >= actions.size() || !(actions[APosition] == AAction)) return false;
  AChange(actions, APosition);
  return WriteLocked(path, actions);
}

}  // namespace

std::string TUndoJournal::FilePath() {
  return std::filesystem::path(SettingsFilePath()).parent_path().string() + "/" + kFileName;
}

std::vector<TUndoAction> TUndoJournal::Actions() {
  std::lock_guard lock(gJournalLock);
  return ReadLocked(FilePath());
}

bool TUndoJournal::Record(const TUndoAction& AAction) {
  std::lock_guard lock(gJournalLock);
  const std::string path = FilePath();
  std::vector<TUndoAction> actions = ReadLocked(path);
  actions.push_back(AAction);
  // Example: 100 actions plus one makes 101, and the single oldest action is erased.
  if (actions.size() > kMaxActions)
    actions.erase(actions.begin(), actions.end() - static_cast<ptrdiff_t>(kMaxActions));
  return WriteLocked(path, actions);
}

std::optional<TUndoJournal::TPending> TUndoJournal::LastPending() {
  const std::vector<TUndoAction> actions = Actions();
  // Searches from the newest action. The lock is released on return, so the position is only a
  // hint, which ChangeAt checks again.
  for (size_t i = actions.size(); i-- > 0;)
    if (!actions[i].bUndone) return TPending{i, actions[i]};
  return std::nullopt;
}

bool TUndoJournal::HasPending() {
  return LastPending().has_value();
}

bool TUndoJournal::MarkUndone(size_t APosition, const TUndoAction& AAction) {
  return ChangeAt(APosition, AAction, [](std::vector<TUndoAction>& AActions, size_t AAt) {
    AActions[AAt].bUndone = true;
  });
}

bool TUndoJournal::Drop(size_t APosition, const TUndoAction& AAction) {
  return ChangeAt(APosition, AAction, [](std::vector<TUndoAction>& AActions, size_t AAt) {
    AActions.erase(AActions.begin() + static_cast<ptrdiff_t>(AAt));
  });
}

}  // namespace tunesorter
