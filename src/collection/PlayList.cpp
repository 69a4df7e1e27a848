#include "collection/PlayList.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "app/AppState.h"
#include "collection/PlayListFile.h"
#include "collection/TagReadingRun.h"
#include "framework/Exceptions.h"
#include "interaction/ControlsCollection.h"
#include "platform/AtomicFile.h"
#include "platform/EventPump.h"
#include "platform/FileSystem.h"
#include "platform/FileWalk.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "views/WaitWindow.h"

namespace tunesorter {
namespace {

struct PlayListStore {
  bool fExists = false;
  std::vector<TMP3Tag> fItems;
  // The wait freezes the window shown now (the play-list window or the main window).
  TPlayListFeedback fFeedback =
      TPlayListFeedback::DefaultFeedback([] { return TControlsCollection::ActiveForm(); });
};

PlayListStore& Store() {
  static PlayListStore store;
  return store;
}

// The extension of a file name, from its last dot, without the dot; npos when it has none.
size_t ExtensionStart(std::string_view AName) {
  const size_t dot = AName.rfind('.');
  return dot == std::string_view::npos ? dot : dot + 1;
}

bool EqualsLowerCased(std::string_view AText, std::string_view ALower) {
  if (AText.size() != ALower.size()) return false;
  for (size_t i = 0; i < AText.size(); ++i) {
    char c = AText[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ALower[i]) return false;
  }
  return true;
}

// The bucket of a file name among AExtensions (lower case), -1 for none.
int ClassifyByExtension(std::string_view AName, const std::vector<std::string>& AExtensions) {
  const size_t start = ExtensionStart(AName);
  const std::string_view extension =
      start == std::string_view::npos ? std::string_view() : AName.substr(start);
  for (size_t i = 0; i < AExtensions.size(); ++i) {
    if (AExtensions[i].empty()) return static_cast<int>(i);
    if (start != std::string_view::npos && EqualsLowerCased(extension, AExtensions[i]))
      return static_cast<int>(i);
  }
  return -1;
}

// The folder name as entries are named below it: without trailing separators, so that the
// same folder given with or without one yields the same file names.
std::string FolderPath(const std::string& AFolder) {
  std::string folder = AFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

void DeleteHiddenFile(const std::string& AFolder, const char* AName) {
  const std::string path = AFolder + "/" + AName;
  if (FileExists(path)) DeleteFile(path);
  if (!FileExists(path)) RemoveFromHiddenList(AFolder, AName);
}

// Keeps the stored entries whose files are still there (a file named twice keeps its first
// record), then appends the new files in scan order, up to the 16-bit limit. True when files
// had to be left out. AChanged tells whether the entries differ from the stored ones.
bool MergeWithFiles(std::vector<TMP3Tag>& AItems, const TarFileName& AFiles, bool& AChanged) {
  const size_t stored = AItems.size();
  // Common case: the stored entries name exactly the files found, in scan order (nothing was
  // added, removed or reordered since). A scan names no file twice, so neither do they.
  if (stored == AFiles.size() && stored <= kMaxPlayListCount &&
      std::equal(
          AItems.begin(), AItems.end(), AFiles.begin(),
          [](const TMP3Tag& AItem, const std::string& AFile) { return AItem.FileName == AFile; })) {
    AChanged = false;
    return false;
  }
  // First opening: every file is new.
  if (stored == 0) {
    const size_t count = std::min(AFiles.size(), kMaxPlayListCount);
    AItems.reserve(count);
    for (size_t i = 0; i < count; ++i) AItems.push_back(NewMP3Tag(AFiles[i]));
    AChanged = count > 0;
    return count < AFiles.size();
  }
  // Every file found, and whether an entry names it already.
  std::unordered_map<std::string_view, bool> listed;
  listed.reserve(AFiles.size());
  for (const std::string& file : AFiles) listed.emplace(file, false);
  size_t kept = 0;
  for (size_t i = 0; i < AItems.size(); ++i) {
    const auto found = listed.find(AItems[i].FileName);
    if (found == listed.end() || found->second) continue;
    found->second = true;
    if (kept != i) AItems[kept] = std::move(AItems[i]);
    ++kept;
  }
  AItems.resize(kept);
  AItems.reserve(std::min(AFiles.size(), kMaxPlayListCount));
  bool overflow = false;
  for (const std::string& file : AFiles) {
    if (listed.find(file)->second) continue;
    if (AItems.size() >= kMaxPlayListCount) {
      overflow = true;
      break;
    }
    AItems.push_back(NewMP3Tag(file));
  }
  AChanged = AItems.size() != stored || kept != stored;
  return overflow;
}

// Starts the walk of AFolder for the supported files: one walk of the tree, each file in the
// bucket of its extension, so that the buckets one after the other give the order of one walk
// per extension.
std::unique_ptr<FileCollector> StartScan(const std::string& AFolder) {
  return std::make_unique<FileCollector>(
      AFolder,
      [extensions =
           std::vector<std::string>(SupportedExtensions.begin(), SupportedExtensions.end())](
          std::string_view AName) { return ClassifyByExtension(AName, extensions); },
      SupportedExtensions.size());
}

// The files of the scan started by StartScan; when there are none, the stored files of
// AFolder are deleted.
TarFileName TakeSupportedFiles(const std::string& AFolder, std::unique_ptr<FileCollector> AScan) {
  std::vector<TarFileName> buckets;
  AScan->Take(buckets);
  AScan.reset();
  size_t count = 0;
  for (const TarFileName& bucket : buckets) count += bucket.size();
  TarFileName files = std::move(buckets[0]);
  files.reserve(count);
  for (size_t i = 1; i < buckets.size(); ++i)
    files.insert(files.end(), std::make_move_iterator(buckets[i].begin()),
                 std::make_move_iterator(buckets[i].end()));
  if (files.empty() && DirectoryExists(AFolder)) {
    DeleteHiddenFile(AFolder, kPlayListFileName);
    DeleteHiddenFile(AFolder, kHashFileName);
  }
  return files;
}

// Fills the entries without metadata with parallel tag readers under the wait window; the
// readers have ended when it returns, however it returns.
// AWhileReading runs on the calling thread once the readers have started.
void FillMetadata(std::vector<TMP3Tag>& AItems, const std::function<void()>& AWhileReading) {
  TagReadingRun run(AItems, Store().fFeedback);
  run.Start();
  AWhileReading();
  run.WaitUntilRead();
}

}  // namespace

void ScanFolder(const std::string& AFolder, const std::string& AExtension, TarFileName& AFiles) {
  std::vector<TarFileName> buckets(1);
  buckets[0].swap(AFiles);
  CollectFiles(
      FolderPath(AFolder),
      [extensions = std::vector<std::string>{AExtension}](std::string_view AName) {
        return ClassifyByExtension(AName, extensions);
      },
      buckets);
  AFiles.swap(buckets[0]);
}

bool IsFileLocked(const std::string& AFileName) {
  return IsFileInUse(AFileName);
}

bool IsSupportedFile(const std::string& AFileName) {
  const size_t slash = AFileName.rfind('/');
  const std::string_view name =
      std::string_view(AFileName).substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t start = ExtensionStart(name);
  if (start == std::string_view::npos) return false;
  for (const char* extension : SupportedExtensions)
    if (name.substr(start) == extension) return true;
  return false;
}

uint16_t TagReaderChunkSize(uint32_t AEntries) {
  uint32_t size = AEntries / 10;
  const uint32_t rest = AEntries % 10;
  if (rest > 5 || (rest == 5 && size % 2 == 1)) ++size;
  return static_cast<uint16_t>(size);
}

std::vector<std::pair<uint16_t, uint16_t>> TagReaderRanges(uint32_t AEntries) {
  std::vector<std::pair<uint16_t, uint16_t>> ranges;
  const uint16_t chunk = TagReaderChunkSize(AEntries);
  uint32_t counter = 0;
  uint32_t rangeStart = 0;
  for (uint32_t position = 0; position < AEntries; ++position) {
    if (counter == chunk) {
      ranges.emplace_back(static_cast<uint16_t>(rangeStart), static_cast<uint16_t>(position));
      counter = 0;
      rangeStart = position + 1;
    } else {
      ++counter;
    }
  }
  if (rangeStart < AEntries)
    ranges.emplace_back(static_cast<uint16_t>(rangeStart), static_cast<uint16_t>(AEntries - 1));
  return ranges;
}

void TPlayList::Init() {
  if (Store().fExists) return;
  Store().fItems.clear();
  Store().fExists = true;
}

void TPlayList::UnInit() {
  if (!Store().fExists) return;
  Store().fItems.clear();
  Store().fItems.shrink_to_fit();
  Store().fExists = false;
}

bool TPlayList::Exists() {
  return Store().fExists;
}

std::vector<TMP3Tag>& TPlayList::Items() {
  return Store().fItems;
}

void TPlayList::Clear() {
  Store().fItems.clear();
}

TarFileName TPlayList::LoadPlayListAndCheck(const std::string& ADirName) {
  const std::string folder = FolderPath(ADirName);
  return TakeSupportedFiles(folder, StartScan(folder));
}

void TPlayList::GeneratePlayList(const std::string& ADirName) {
  const std::string folder = FolderPath(ADirName);
  std::unique_ptr<FileCollector> scan = StartScan(folder);
  // The stored file is read and decoded while the tree is walked.
  const std::string path = folder + "/" + kPlayListFileName;
  std::string stored;
  std::vector<TMP3Tag> read;
  bool exact = false;
  if (ReadWholeFile(path, stored)) DecodePlayListFile(stored, read, kMaxPlayListCount, &exact);
  const TarFileName files = TakeSupportedFiles(folder, std::move(scan));
  if (files.empty()) return;

  std::vector<TMP3Tag>& items = Store().fItems;
  if (items.empty())
    items = std::move(read);
  else
    items.insert(items.end(), std::make_move_iterator(read.begin()),
                 std::make_move_iterator(read.end()));
  bool changed = false;
  if (MergeWithFiles(items, files, changed) && Store().fFeedback.ShowMessage)
    Store().fFeedback.ShowMessage("Too many files in folder " + folder +
                                  ". Only the first 65535 are in the play list");

  bool unread = false;
  for (const TMP3Tag& entry : items) unread = unread || entry.FileSize <= 0;
  // The file is about to be written: its name goes into the hidden list while the readers
  // work, so that this write (and its wait for the disk) overlaps theirs.
  bool listed = false;
  if (unread) FillMetadata(items, [&] { listed = AddToHiddenList(folder, kPlayListFileName); });

  // The file is replaced in one step. A file that would be written again byte for byte (the
  // same entries as read, none of them read again) is left as it is.
  if (changed || unread || !exact) {
    const std::string data = EncodePlayListFile(items);
    if (data != stored) {
      std::string error;
      if (!WriteFileAtomically(path, data, &error))
        throw Exception("Can not write file " + path + ": " + error);
    }
  }
  if (!listed) AddToHiddenList(folder, kPlayListFileName);
}

std::string TPlayList::GetFirstComposition() {
  const auto& items = Store().fItems;
  return items.empty() ? std::string() : items.front().FileName;
}

TMP3Tag TPlayList::GetCurrentCompositionRecord() {
  return GetCurrentCompositionRecord(AppState.sComposition);
}

TMP3Tag TPlayList::GetCurrentCompositionRecord(const std::string& AComposition) {
  TMP3Tag result;
  result.FileName = "nil";
  if (!Store().fExists) return result;
  for (const TMP3Tag& entry : Store().fItems)
    if (entry.FileName == AComposition) return entry;
  return result;
}

TPlayListFeedback TPlayListFeedback::DefaultFeedback(std::function<ui::Form*()> AActiveWindow) {
  TPlayListFeedback feedback;
  feedback.BeginWait = [AActiveWindow](double AMin, double AMax, double ACurrent) {
    tunesorter::BeginWait(AActiveWindow ? AActiveWindow() : nullptr, static_cast<int>(AMin),
                          static_cast<int>(AMax), static_cast<int>(ACurrent), true);
  };
  feedback.SetProgress = [](double AValue) { tunesorter::SetProgress(static_cast<int>(AValue)); };
  feedback.IsCancelled = [] {
    ProcessPendingEvents();
    return tunesorter::IsCancelled();
  };
  feedback.EndWait = [] { tunesorter::EndWait(); };
  feedback.ShowMessage = [](const std::string& AText) { tunesorter::ShowMessage(AText); };
  return feedback;
}

TPlayListFeedback TPlayList::SetFeedback(TPlayListFeedback AFeedback) {
  std::swap(Store().fFeedback, AFeedback);
  return AFeedback;
}

}  // namespace tunesorter
