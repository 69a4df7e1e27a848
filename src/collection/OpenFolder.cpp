#include "collection/OpenFolder.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/PublishedState.h"
#include "app/Settings.h"
#include "collection/MP3Tag.h"
#include "collection/PlayList.h"
#include "framework/Exceptions.h"
#include "interaction/Highlight.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/ScopeExit.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"

namespace tunesorter {

namespace {

// Main-thread state of the openings.
int gOpeningDepth = 0;
std::vector<std::function<void()>> gAfterOpening;
std::function<void()> gLeaveOnlyDuplicates;
std::function<void()> gRefreshPlayListWindow;

bool InPlayList(const std::string& AComposition) {
  const std::vector<TMP3Tag>& items = TPlayList::Items();
  return std::any_of(items.begin(), items.end(),
                     [&](const TMP3Tag& AEntry) { return AEntry.FileName == AComposition; });
}

// Ends an opening: the calls postponed during it run after it, in their order.
void EndOpening() {
  if (--gOpeningDepth > 0 || gAfterOpening.empty()) return;
  std::vector<std::function<void()>> postponed;
  postponed.swap(gAfterOpening);
  MainThread::Queue([postponed = std::move(postponed)] {
    for (const std::function<void()>& proc : postponed) TControlFunctions::RunAfterOpening(proc);
  });
}

// True when APath lies below the folder AFolder (compared as normalised texts).
bool IsBelow(const std::string& APath, const std::string& AFolder) {
  if (AFolder.empty()) return false;
  std::string folder = std::filesystem::path(AFolder).lexically_normal().string();
  if (folder.back() != '/') folder += '/';
  const std::string path = std::filesystem::path(APath).lexically_normal().string();
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// The user's opening of a new path (drop, hand-over): it starts with the first entry.
void OpenAsDropped(const std::string& APath) {
  AppState.iCurrentTime = kStartPosition;
  AppState.sComposition.clear();
  TControlFunctions::OpenFolder(APath, paReset, {}, false);
}

// The opening itself, in its turn of the mount line: no mount pipeline runs meanwhile, and the
// one it starts waits until it has ended. Main thread.
void OpenInTurn(const std::string& AFolderPath, TLastMainPathAction ALastMainPathAction,
                std::string AComposition, bool ADuplicateModeOn) {
  ++gOpeningDepth;
  const ScopeExit opening(EndOpening);

  if (ALastMainPathAction == paRemember) {
    THighlight::HighlightBackToMainPath(AppState.sMainPath);
  } else if (ALastMainPathAction == paReset) {
    THighlight::HighlightBackToMainPath({});
  }
  TSetStateThread::SetState(psStop, true);
  AppState.bDuplicateModeOn = ADuplicateModeOn;
  TControlFunctions::OpenFolderFinal(AFolderPath, ADuplicateModeOn);
  PublishPlayerState();  // the composition cleared before the opening, when nothing plays

  if (!TPlayList::Items().empty()) {
    TSetStateThread::SetState(psPlay, true);
    int64_t startTime = AppState.iCurrentTime;
    if (!AComposition.empty() && !InPlayList(AComposition)) AComposition.clear();
    if (AComposition.empty()) {
      AppState.sComposition = TPlayList::GetFirstComposition();
      startTime = kStartPosition;
    } else {
      AppState.sComposition = AComposition;
    }
    PublishPlayerState();
    TSetStateThread::SetState(psPlay, false);
    // Mounting only: the composition playing before the opening is not sorted away.
    TFunctions::MountComposition(AppState.sComposition, true, nullptr, startTime, false);
  }
  THighlight::HighlightDuplicateMode(AppState.bDuplicateModeOn);
}

}  // namespace

namespace TControlFunctions {

bool IsOpeningFolder() {
  return gOpeningDepth > 0;
}

void RunAfterOpening(std::function<void()> AProc) {
  if (!AProc) return;
  if (gOpeningDepth > 0) {
    gAfterOpening.push_back(std::move(AProc));
  } else {
    AProc();
  }
}

void SetLeaveOnlyDuplicatesHook(std::function<void()> AHook) {
  gLeaveOnlyDuplicates = std::move(AHook);
}

void SetPlayListWindowRefreshHook(std::function<void()> AHook) {
  gRefreshPlayListWindow = std::move(AHook);
}

void RefreshPlayListWindow() {
  if (gRefreshPlayListWindow) gRefreshPlayListWindow();
}

void OpenFolder(const std::string& AFolderPath, TLastMainPathAction ALastMainPathAction,
                const std::string& AComposition, bool ADuplicateModeOn) {
  assert(MainThread::IsMainThread());
  // Copies: the callers pass fields of AppState that the steps change (the stop clears
  // sComposition, the back button's reset clears sLastMainPath), and a deferred opening runs
  // after the caller has returned.
  if (AFolderPath.empty()) return;
  TFunctions::RunInMountTurn([folderPath = AFolderPath, ALastMainPathAction,
                              composition = AComposition, ADuplicateModeOn] {
    OpenInTurn(folderPath, ALastMainPathAction, composition, ADuplicateModeOn);
  });
}

void OpenFolderFinal(const std::string& APath, bool ADuplicateModeOn) {
  const std::string path = APath;
  if (!ADuplicateModeOn) {
    TPlayList::Clear();
    if (DirectoryExists(path)) {
      try {
        TPlayList::GeneratePlayList(path);
      } catch (const Exception& error) {
        // The play list file could not be written; the list itself is complete.
        ShowMessage(error.what());
      }
      AppState.sMainPath = path;
      SaveConfig();
    } else if (FileExists(path)) {
      if (!IsSupportedFile(path)) {
        ShowMessage("File " + path + " not supported");
        return;
      }
      TMP3Tag entry = NewMP3Tag(path);
      ReadMP3Tag(entry, path);
      TPlayList::Items().push_back(entry);
      THighlight::HighlightBackToMainPath(AppState.sMainPath);
      AppState.sMainPath.clear();
      SaveConfig();
    } else {
      return;
    }
  } else if (gLeaveOnlyDuplicates) {
    gLeaveOnlyDuplicates();
  }
  if (gRefreshPlayListWindow) gRefreshPlayListWindow();
}

}  // namespace TControlFunctions

void OpenMainPathAtStartUp(const std::string& AArgument) {
  // A saved main path that is not there now (a drive not mounted yet) is left alone: opening
  // it would stop with an empty list and forget the composition and position to resume.
  const bool mainPathThere = DirectoryExists(AppState.sMainPath);
  if (!AArgument.empty()) {
    if (DirectoryExists(AArgument)) {
      OpenAsDropped(AArgument);
      return;
    }
    if (FileExists(AArgument) && IsSupportedFile(AArgument)) {
      if (!mainPathThere || !IsBelow(AArgument, AppState.sMainPath)) {
        OpenAsDropped(AArgument);
        return;
      }
      // Another composition than the saved one starts from its beginning.
      if (AArgument != AppState.sComposition) AppState.iCurrentTime = kStartPosition;
      TControlFunctions::OpenFolder(AppState.sMainPath, paNoChange, AArgument, false);
      return;
    }
  }
  if (mainPathThere) {
    TControlFunctions::OpenFolder(AppState.sMainPath, paNoChange, AppState.sComposition, false);
  }
}

void BackToLastMainPathClickDetected() {
  if (AppState.sLastMainPath.empty()) return;
  AppState.iCurrentTime = kStartPosition;
  AppState.sComposition.clear();
  TControlFunctions::OpenFolder(AppState.sLastMainPath, paReset, {}, false);
}

void PlayControlDropDetected(const std::string& APath) {
  std::string path = APath;
  // A shortcut file (".lnk") comes here resolved already (interaction/MouseHandlers.h).
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) return;  // a dangling link names nothing to open
    path = target.string();
  }
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  if (std::all_of(path.begin(), path.end(), blank)) return;
  OpenAsDropped(path);
}

void HandOverDetected(const std::string& AArgument) {
  if (AArgument.empty()) return;
  if (DirectoryExists(AArgument)) {
    OpenAsDropped(AArgument);
  } else if (FileExists(AArgument) && IsSupportedFile(AArgument)) {
    if (InPlayList(AArgument)) {
      CompositionClickDetected(AArgument);
    } else {
      OpenAsDropped(AArgument);
    }
  }
}

}  // namespace tunesorter
