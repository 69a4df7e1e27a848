#include "collection/Duplicates.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/AppState.h"
#include "collection/CalculateHashThread.h"
#include "collection/HashFile.h"
#include "interaction/ControlsCollection.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/FileWalk.h"
#include "platform/MainThread.h"
#include "platform/ScopeExit.h"

namespace tunesorter {
namespace {

// How often the waiting thread shows the progress and asks whether the wait was cancelled.
constexpr int kHashPollMs = 1000;

TPlayListFeedback& Feedback() {
  static TPlayListFeedback feedback =
      TPlayListFeedback::DefaultFeedback([] { return TControlsCollection::ActiveForm(); });
  return feedback;
}

// The folder and the name of a file's path.
std::pair<std::string, std::string> SplitPath(const std::string& AFileName) {
  const std::filesystem::path path(AFileName);
  return {path.parent_path().string(), path.filename().string()};
}

// The cache file of the main path AMainPath (trailing separators ignored).
std::string HashFileOf(const std::string& AMainPath) {
  std::string folder = AMainPath;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + kHashFileName;
}

void TerminateThreads(TLockedListExt<TCalculateHashThread>& AThreads) {
  auto& list = AThreads.LockList();
  for (TCalculateHashThread* thread : list) thread->Terminate();
  AThreads.UnlockList();
}

// Waits at most ATimeOutMs (< 0: without limit) for the last thread to end; woken at once when
// it has.
void WaitForThreads(TLockedListExt<TCalculateHashThread>& AThreads, int ATimeOutMs) {
  MainThread::ServeUntil([&] { return AThreads.Count() == 0; }, ATimeOutMs, kHashPollMs);
}

}  // namespace

void ReduceToDuplicates(std::vector<TMP3Tag>& AItems) {
  // The entries in fingerprint order (stable: a group keeps the play list's order); a group of
  // two or more is kept, an entry whose file name its group holds already is left out.
  std::vector<size_t> order(AItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t A, size_t B) { return AItems[A].Hash < AItems[B].Hash; });
  std::vector<TMP3Tag> kept;
  std::unordered_set<std::string_view> names;
  for (size_t start = 0, end = 0; start < order.size(); start = end) {
    const std::string& hash = AItems[order[start]].Hash;
    end = start + 1;
    while (end < order.size() && AItems[order[end]].Hash == hash) ++end;
    if (end - start < 2) continue;
    names.clear();
    for (size_t i = start; i < end; ++i)
      if (names.insert(AItems[order[i]].FileName).second) kept.push_back(AItems[order[i]]);
  }
  AItems = std::move(kept);
}

void LeaveOnlyDuplicates() {
  UpdateHashes(AppState.sMainPath);
  ReduceToDuplicates(TPlayList::Items());
}

void UpdateHashes(const std::string& AMainPath) {
  if (AMainPath.empty()) {
    CalculateHashes();
    return;
  }
  const std::string file = HashFileOf(AMainPath);
  if (TPlayList::Items().empty()) {
    const auto [folder, name] = SplitPath(file);
    if (FileExists(file)) DeleteFile(file);
    if (!FileExists(file)) RemoveFromHiddenList(folder, name);
    return;
  }
  bool upToDate = false;
  LoadHashFile(file, &upToDate);
  const bool computed = CalculateHashes();
  // A cache that holds the play list as it is now is not written again.
  if (upToDate && !computed) {
    const auto [folder, name] = SplitPath(file);
    AddToHiddenList(folder, name);
    return;
  }
  SaveHashFile(file);
}

bool LoadHashFile(const std::string& AFileName, bool* AUpToDate) {
  if (AUpToDate) *AUpToDate = false;
  std::string data;
  if (!ReadWholeFile(AFileName, data)) return false;
  std::vector<TMP3Tag>& items = TPlayList::Items();
  // The entries by file name, made at the first record that is not the next entry's: the first
  // entry of each name, and after each entry the next one of the same name (names are normally
  // unique).
  std::unordered_map<std::string_view, size_t> first;
  std::vector<size_t> next;
  const auto index = [&] {
    next.assign(items.size(), items.size());
    first.reserve(items.size());
    for (size_t i = items.size(); i-- > 0;) {
      auto [place, added] = first.try_emplace(items[i].FileName, i);
      if (!added) {
        next[i] = place->second;
        place->second = i;
      }
    }
  };
  // The times are compared exactly, as the doubles they are stored as.
  const auto sameKey = [](const TMP3Tag& AEntry, const THashRecordView& ARecord) {
    return AEntry.FileSize == ARecord.FileSize && AEntry.CreationTime == ARecord.CreationTime &&
           AEntry.LastWritten == ARecord.LastWritten;
  };
  size_t position = 0;  // records read
  bool inOrder = true;  // so far, record k was taken by entry k
  const bool whole = ForEachHashRecord(data, [&](const THashRecordView& ARecord) {
    const size_t k = position++;
    // The common case: the file was written for this play list, record k is entry k's (the
    // play list names each file once, so no earlier entry can have the same name).
    if (inOrder && k < items.size() && items[k].FileName == ARecord.FileName &&
        sameKey(items[k], ARecord)) {
      items[k].Hash.assign(ARecord.Hash);
      return;
    }
    inOrder = false;
    if (first.empty() && !items.empty()) index();
    const auto found = first.find(ARecord.FileName);
    if (found == first.end()) return;
    for (size_t i = found->second; i < items.size(); i = next[i]) {
      if (sameKey(items[i], ARecord)) {
        items[i].Hash.assign(ARecord.Hash);
        return;
      }
    }
  });
  if (AUpToDate) *AUpToDate = whole && inOrder && position == items.size();
  return true;
}

std::vector<std::pair<uint16_t, uint16_t>> HashThreadRanges(const std::vector<TMP3Tag>& AItems,
                                                            unsigned AWorkers) {
  std::vector<std::pair<uint16_t, uint16_t>> ranges;
  const size_t count = std::min(AItems.size(), kMaxPlayListCount);
  size_t missing = 0;
  for (size_t i = 0; i < count; ++i) missing += AItems[i].Hash.empty() ? 1 : 0;
  if (missing == 0) return ranges;
  const size_t threads = std::clamp<size_t>(AWorkers, 1, missing);
  const size_t share = (missing + threads - 1) / threads;
  size_t start = 0;
  size_t taken = 0;
  for (size_t i = 0; i < count && ranges.size() + 1 < threads; ++i) {
    taken += AItems[i].Hash.empty() ? 1 : 0;
    if (taken == share) {
      ranges.emplace_back(static_cast<uint16_t>(start), static_cast<uint16_t>(i));
      start = i + 1;
      taken = 0;
    }
  }
  if (start < count)
    ranges.emplace_back(static_cast<uint16_t>(start), static_cast<uint16_t>(count - 1));
  return ranges;
}

bool CalculateHashes() {
  std::vector<TMP3Tag>& items = TPlayList::Items();
  const auto ranges = HashThreadRanges(items, FileWorkerCount());
  if (ranges.empty()) return false;  // every fingerprint is known: nothing to wait for
  const TPlayListFeedback& feedback = Feedback();
  const double count = static_cast<double>(items.size());
  CriticalSection playListAccess;
  TLockedListExt<TCalculateHashThread> threads;
  const InUseSnapshot inUse;
  CalculateHashThreads = &threads;
  HashInUse = &inUse;
  HashProgressCount = 0.0f;
  bool waiting = false;
  try {
    if (feedback.BeginWait) feedback.BeginWait(0, count, count);
    waiting = true;
    {
      // Registered before any of them can remove itself.
      threads.LockList();
      const ScopeExit unlock([&] { threads.UnlockList(); });
      for (const auto& [first, last] : ranges)
        threads.Add(Thread::New<TCalculateHashThread>(&items, first, last, &playListAccess));
    }
    bool cancelled = false;
    for (;;) {
      WaitForThreads(threads, kHashPollMs);
      if (threads.Count() == 0) break;
      if (cancelled) continue;
      const double left = count - static_cast<double>(HashProgressCount.load());
      if (left > 0) {
        if (feedback.SetProgress) feedback.SetProgress(left);
      } else if (feedback.EndWait) {
        feedback.EndWait();
      }
      if (feedback.IsCancelled && feedback.IsCancelled()) {
        cancelled = true;
        TerminateThreads(threads);
      }
    }
  } catch (...) {
    TerminateThreads(threads);
    WaitForThreads(threads, -1);
    CalculateHashThreads = nullptr;
    HashInUse = nullptr;
    if (waiting && feedback.EndWait) feedback.EndWait();
    throw;
  }
  if (feedback.EndWait) feedback.EndWait();
  CalculateHashThreads = nullptr;
  HashInUse = nullptr;
  return true;
}

bool SaveHashFile(const std::string& AFileName) {
  if (!WriteFileAtomically(AFileName, EncodeHashFile(TPlayList::Items()))) return false;
  const auto [folder, name] = SplitPath(AFileName);
  AddToHiddenList(folder, name);
  return true;
}

TPlayListFeedback SetHashFeedback(TPlayListFeedback AFeedback) {
  std::swap(Feedback(), AFeedback);
  return AFeedback;
}

}  // namespace tunesorter
