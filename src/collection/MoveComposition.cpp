#include "collection/MoveComposition.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "collection/DeleteCompositionFromPlaylistThread.h"
#include "collection/PlayList.h"
#include "collection/UndoJournal.h"
#include "collection/UniqueFileName.h"
#include "framework/Logger.h"
#include "interaction/Highlight.h"
#include "interaction/TargetPaths.h"
#include "platform/FileOperations.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "platform/ui/Control.h"
#include "playback/Composition.h"
#include "playback/SetStateThread.h"
#include "playback/Voice.h"

namespace tunesorter {

namespace TControlFunctions {

namespace {

constexpr uint8_t kErrorLog = 1;

// The play list lives on the main thread; ask there.
bool PlayListEmpty() {
  bool empty = true;
  MainThread::Synchronize([&empty] { empty = !TPlayList::Exists() || TPlayList::Items().empty(); });
  return empty;
}

std::string FileNamePart(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

std::string JoinPath(const std::string& AFolder, const std::string& AName) {
  if (!AFolder.empty() && AFolder.back() == '/') return AFolder + AName;
  return AFolder + "/" + AName;
}

// The index of AComposition in the play list; -1 when it is not an entry.
int32_t PlayListIndex(const std::string& AComposition) {
  int32_t index = -1;
  MainThread::Synchronize([&index, &AComposition] {
    if (!TPlayList::Exists()) return;
    const std::vector<TMP3Tag>& items = TPlayList::Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].FileName == AComposition) {
        index = static_cast<int32_t>(i);
        return;
      }
  });
  return index;
}

// Writes a completed copy or move into the journal of sort actions, so that it can be undone.
void RecordAction(uint8_t AMode, const ui::Control* ACorner, const std::string& ASource,
                  const std::string& ADestination, int32_t AIndex) {
  TUndoAction action;
  action.Kind = AMode == kCopyModeCopy ? ukCopy : ukMove;
  action.Corner = ACorner ? ACorner->Name() : std::string();
  action.Source = ASource;
  action.Destination = ADestination;
  FileStat stat;
  if (StatFile(ADestination, stat)) {
    action.Size = stat.Size;
    action.LastWrite = stat.LastWrite;
  }
  action.Index = AIndex;
  action.MainPath = AppState.sMainPath;
  TUndoJournal::Record(action);
}

TMoveCompositoinResult Refused() {
  Say(SAY_REFUSED, true);
  return mrCantExecute;
}

// Copies or moves the loaded composition into the folder of the corner AControl.
TMoveCompositoinResult CopyOrMove(ui::Control* AControl) {
  const uint8_t mode = AppState.btCopyMode;
  if (mode != kCopyModeCopy && mode != kCopyModeMove) {
    Say(SAY_MOVING_OFF, false);
    return mrCantExecute;
  }
  const std::string source = Composition ? Composition->FileName() : std::string();
  if (source.empty() || !FileExists(source)) return mrNone;
  const std::string target = GetTargetFolder(AControl);
  if (target.empty()) return Refused();

  TSetStateThread::SetState(psPause, false);
  const int32_t index = PlayListIndex(source);
  const std::string destination = JoinPath(target, GetUniqueFileName(target, FileNamePart(source)));
  // Neither operation ever replaces a file: the destination is created exclusively, and a
  // move across file systems deletes the source only after a complete, flushed copy.
  const FileOperationResult done = mode == kCopyModeCopy ? CopyFileNoReplace(source, destination)
                                                         : MoveFileNoReplace(source, destination);
  if (!done.fOk) {
    TLogger::AddLog("MoveComposition: " + source + " -> " + destination + ": " + done.ErrorText(),
                    kErrorLog);
    Say(SAY_REFUSED, true);
    return mrFail;
  }
  RecordAction(mode, AControl, source, destination, index);
  if (mode == kCopyModeMove) TDeleteCompositionFromPlaylistThread::DeleteComposition(source);
  SaveComposition();
  return mode == kCopyModeCopy ? mrCopied : mrMoved;
}

TMoveCompositoinResult MarkCorner(ui::Control* AControl) {
  if (PlayListEmpty()) return mrCantExecute;
  if (GetTargetFolder(AControl).empty()) return Refused();
  if (AControl == GetMarkedLeafControl()) {
    Say(SAY_UNMARKED, false);
    return mrUnMarked;
  }
  Say(SAY_MARKED, false);
  return mrMarked;
}

// The play state after the step: stopped, with the folder's stored files cleaned up, when the
// play list has become empty; otherwise the state from before the step.
void RestorePlayState(TPlayState ASaved) {
  if (PlayListEmpty()) {
    TSetStateThread::SetState(psStop, true);
    const std::string mainPath = AppState.sMainPath;
    if (!mainPath.empty()) TPlayList::LoadPlayListAndCheck(mainPath);
  } else {
    TSetStateThread::SetState(ASaved, false);
  }
}

}  // namespace

TMoveCompositoinResult MoveComposition(ui::Control* ASender, bool AGotoNext) {
  const TPlayState saved = GetPlayState();
  TMoveCompositoinResult result = mrNone;
  try {
    if (!AGotoNext)
      result = AppState.bMarkModeOn ? MarkCorner(ASender) : CopyOrMove(ASender);
    else if (ASender != nullptr)
      result = CopyOrMove(ASender);
  } catch (...) {
    // The play state comes back whatever went wrong; the first error goes on.
    try {
      RestorePlayState(saved);
    } catch (...) {
      TLogger::AddLog("MoveComposition: the play state could not be restored", kErrorLog);
    }
    throw;
  }
  RestorePlayState(saved);
  return result;
}

void MoveCompositoinResultProcessing(ui::Control* ASender,
                                     TMoveCompositoinResult AMoveCompositoinResult) {
  switch (AMoveCompositoinResult) {
    case mrMoved:
      THighlight::Highlight(ASender, hltUnMark);
      THighlight::Highlight(ASender, hltMoved);
      break;
    case mrCopied:
      THighlight::Highlight(ASender, hltUnMark);
      THighlight::Highlight(ASender, hltCopied);
      break;
    case mrFail:
    case mrCantExecute:
      THighlight::Highlight(ASender, hltCantExecute);
      break;
    case mrMarked:
      if (ui::Control* marked = GetMarkedLeafControl()) THighlight::Highlight(marked, hltUnMark);
      THighlight::Highlight(ASender, hltMark);
      break;
    case mrUnMarked:
      THighlight::Highlight(ASender, hltUnMark);
      break;
    case mrNone:
      break;
  }
}

std::string GetTargetFolder(const ui::Control* AControl) {
  return GetTargetPath(AControl);
}

}  // namespace TControlFunctions

}  // namespace tunesorter
