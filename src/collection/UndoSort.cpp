/*
 * Undoes the most recent pending sort in the journal. A moved file is moved back and re-entered in
 * the play list, and a copy is deleted only while it still matches what was recorded. Playback
 * then steps to the restored file or to the next composition. UndoLastSort picks the action,
 * dispatches on its kind, then marks it undone, drops it or refuses, and tells the user. AppState
 * and the controls are touched only inside MainThread::Synchronize calls.
 */
#include "collection/UndoSort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/AppState.h"
#include "app/PublishedState.h"
#include "app/Settings.h"
#include "collection/DeleteCompositionFromPlaylistThread.h"
#include "collection/MP3Tag.h"
#include "collection/OpenFolder.h"
#include "collection/PlayList.h"
#include "collection/UndoJournal.h"
#include "collection/UniqueFileName.h"
#include "framework/Logger.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "platform/FileOperations.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/ui/Control.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "playback/Voice.h"

namespace tunesorter {

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kErrorLog = 1;

// AppState.sComposition is written on the main thread; read it there too.
std::string CurrentComposition() {
  std::string composition;
  // The value is read right after the call, so this relies on Synchronize having run the lambda by
  // the time it returns.
  MainThread::Synchronize([&composition] { composition = AppState.sComposition; });
  return composition;
}

void Tell(const std::string& AText) {
  // The text is captured by value, so the queued call does not depend on the caller's string.
  MainThread::Queue([AText] { ShowMessage(AText); });
}

// True when APath is AFolder or lies below it (compared as normalised texts).
bool IsAtOrBelow(const std::string& APath, const std::string& AFolder) {
  if (AFolder.empty()) return false;
  std::string folder = fs::path(AFolder).lexically_normal().string();
  const std::string path = fs::path(APath).lexically_normal().string();
  if (path == folder || path + "/" == folder) return true;
  // The added slash keeps a sibling such as /musicx from matching the folder /music. Example:
  // /music/rock/a.mp3 against /music gives true.
  if (folder.back() != '/') folder += '/';
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// True when both files hold the same bytes.
bool SameBytes(const std::string& A, const std::string& B) {
  ReadOnlyFile first;
  ReadOnlyFile second;
  uint64_t size = 0;
  uint64_t otherSize = 0;
  if (!first.Open(A) || !second.Open(B) || !first.Size(size) || !second.Size(otherSize) ||
      size != otherSize)
    return false;
  std::vector<char> one(1 << 16);
  std::vector<char> two(1 << 16);
  for (uint64_t offset = 0; offset < size;) {
    const int64_t read = first.ReadAt(offset, one.data(), one.size());
    if (read <= 0 || second.ReadAt(offset, two.data(), static_cast<size_t>(read)) != read ||
        !std::equal(one.begin(), one.begin() + read, two.begin()))
      return false;
    offset += static_cast<uint64_t>(read);
  }
  return true;
}

// The current composition when it is AFile, about to go: the composition to step to after it
// (empty when there is none, or when AFile is not the current composition).
std::string NextIfCurrent(const std::string& AFile) {
  if (CurrentComposition() != AFile) return {};
  // Asked before the file is moved or deleted, while AFile is still the current composition. A
  // next that is AFile itself counts as none.
  const std::string next = GetNextComposition();
  return next == AFile ? std::string() : next;
}

// Mounts AComposition from its start and plays it.
void PlayFromStart(const std::string& AComposition) {
  const TControlFunctions::TMountCompositoinResult mounted =
      TControlFunctions::InstallComposition(AComposition, kStartPosition);
  TControlFunctions::MountCompositionResultProcessing(mounted);
  if (mounted != TControlFunctions::mtMounted) return;
  // Also when the player had this very file loaded (the last entry had been moved away).
  MainThread::Synchronize([&AComposition] {
    AppState.sComposition = AComposition;
    PublishPlayerState();
  });
  SaveComposition();
  TSetStateThread::SetState(psPlay, true);
}

// Puts the entry of ARestored back at the action's index when its folder is under the current
// main path; true when it is an entry afterwards. Main thread.
bool ReenterPlayList(const std::string& ARestored, const TUndoAction& AAction,
                     const TMP3Tag& AEntry) {
  if (!TPlayList::Exists()) return false;
  const std::string folder = fs::path(ARestored).parent_path().string();
  // The entry is taken when its folder lies at or below the main path, or when the restored file
  // or the source is the main path.
  if (!IsAtOrBelow(folder, AppState.sMainPath) && ARestored != AppState.sMainPath &&
      AAction.Source != AppState.sMainPath)
    return false;
  std::vector<TMP3Tag>& items = TPlayList::Items();
  const auto same = [&ARestored](const TMP3Tag& AItem) { return AItem.FileName == ARestored; };
  // An entry already there for this path is left alone and counts as entered, so the list gets no
  // duplicate.
  if (std::any_of(items.begin(), items.end(), same)) return true;
  if (items.size() >= kMaxPlayListCount) return false;
  const size_t index =
      AAction.Index < 0 ? items.size() : std::min(static_cast<size_t>(AAction.Index), items.size());
  items.insert(items.begin() + static_cast<ptrdiff_t>(index), AEntry);
  TControlFunctions::RefreshPlayListWindow();
  return true;
}

// Moves the file back; the path it has now, or nothing when the move failed.
std::optional<std::string> MoveBack(const TUndoAction& AAction) {
  const fs::path source(AAction.Source);
  const std::string folder = source.parent_path().string();
  const std::string name = source.filename().string();
  std::error_code error;
  // Recreates the source folder when it was removed; an error here shows only as a failed move
  // below.
  fs::create_directories(folder, error);
  std::string target = AAction.Source;
  if (fs::exists(fs::symlink_status(target, error)))
    target = folder + "/" + GetUniqueFileName(folder, name);
  FileOperationResult moved = MoveFileNoReplace(AAction.Destination, target);
  if (!moved.fOk && moved.fErrno == EEXIST) {
    // Taken in the meantime: the next free name.
    target = folder + "/" + GetUniqueFileName(folder, name);
    moved = MoveFileNoReplace(AAction.Destination, target);
  }
  if (moved.fOk) return target;
  TLogger::AddLog("Undo: " + AAction.Destination + " -> " + target + ": " + moved.ErrorText(),
                  kErrorLog);
  return std::nullopt;
}

TUndoResult UndoMove(const TUndoAction& AAction) {
  const std::string next = NextIfCurrent(AAction.Destination);
  const std::optional<std::string> restored = MoveBack(AAction);
  // On failure the journal is left as it is, so the action stays pending and a later undo tries it
  // again.
  if (!restored) return urFail;
  TDeleteCompositionFromPlaylistThread::DeleteComposition(AAction.Destination);
  TMP3Tag entry = NewMP3Tag(*restored);
  // The tag is read here on the calling thread, so the main thread only inserts the finished
  // entry.
  ReadMP3Tag(entry, *restored);
  bool entered = false;
  MainThread::Synchronize([&] { entered = ReenterPlayList(*restored, AAction, entry); });
  // The restored file plays when it is back in the list. Otherwise playback moves on only when the
  // moved file was the current one.
  if (entered)
    PlayFromStart(*restored);
  else if (!next.empty())
    PlayFromStart(next);
  return urMovedBack;
}

TUndoResult UndoCopy(const TUndoAction& AAction) {
  FileStat stat;
  if (!StatFile(AAction.Destination, stat)) return urFail;
  const bool unchanged =
      stat.Size == AAction.Size && stat.LastWrite.Seconds == AAction.LastWrite.Seconds &&
      stat.LastWrite.Nanoseconds == AAction.LastWrite.Nanoseconds &&
      (!FileExists(AAction.Source) || SameBytes(AAction.Source, AAction.Destination));
  // A changed copy is kept; UndoLastSort then drops the action, so the next undo goes to an
  // earlier one.
  if (!unchanged) return urCopyKept;
  const std::string next = NextIfCurrent(AAction.Destination);
  if (!DeleteFile(AAction.Destination)) {
    TLogger::AddLog("Undo: " + AAction.Destination + " can not be deleted", kErrorLog);
    return urFail;
  }
  TDeleteCompositionFromPlaylistThread::DeleteComposition(AAction.Destination);
  if (!next.empty()) PlayFromStart(next);
  return urCopyDeleted;
}

// The corner control of the active window named ACorner; none for another name.
ui::Control* CornerControl(const std::string& ACorner) {
  ui::Control* corner = nullptr;
  MainThread::Synchronize([&corner, &ACorner] {
    // Searches only the corner blocks. The last match wins, and nullptr stays when no control has
    // the name.
    for (int block = block::kTopLeftArea; block <= block::kBottomRightArea; ++block) {
      ui::Control* control = TControlsCollection::BlockControl(block);
      if (control != nullptr && control->Name() == ACorner) corner = control;
    }
  });
  return corner;
}

}  // namespace

std::string UndoGoneMessage(const std::string& ADestination) {
  return "The sorted file " + ADestination + " is gone: its sort is dropped from the undo list";
}

std::string UndoCopyKeptMessage(const std::string& ADestination) {
  return "The copy " + ADestination + " has changed since it was made: it is kept";
}

std::string UndoFailMessage(const std::string& ADestination) {
  return "Can not undo the sort of " + ADestination;
}

namespace TControlFunctions {

TUndoResult UndoLastSort() {
  const std::optional<TUndoJournal::TPending> pending = TUndoJournal::LastPending();
  if (!pending) {
    Tell(kUndoNothingMessage);
    return urNothing;
  }
  const TUndoAction& action = pending->Action;
  // A destination that is already gone cannot be undone. Dropping the action lets the next undo
  // reach the one before it.
  if (!FileExists(action.Destination)) {
    TUndoJournal::Drop(pending->Position, action);
    Tell(UndoGoneMessage(action.Destination));
    return urGone;
  }
  const TUndoResult result = action.Kind == ukMove ? UndoMove(action) : UndoCopy(action);
  switch (result) {
    case urMovedBack:
    case urCopyDeleted:
      // Once marked undone, the action is skipped by LastPending, so a repeated undo goes one
      // action further back.
      TUndoJournal::MarkUndone(pending->Position, action);
      Say(SAY_UNDONE, false);
      THighlight::Highlight(CornerControl(action.Corner), hltSuccess);
      break;
    case urCopyKept:
      TUndoJournal::Drop(pending->Position, action);
      Tell(UndoCopyKeptMessage(action.Destination));
      break;
    // urFail lands here and leaves the action pending, so the next undo tries the same action
    // again.
    default:
      Say(SAY_REFUSED, true);
      Tell(UndoFailMessage(action.Destination));
      break;
  }
  return result;
}

}  // namespace TControlFunctions

void UndoLastSortDetected() {
  TFunctions::RunWorkerInMountTurn([] { TControlFunctions::UndoLastSort(); });
}

}  // namespace tunesorter
