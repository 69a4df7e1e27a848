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
  std::unordered_map<std::string_view, size_t> sharing;
  sharing.reserve(AItems.size());
  for (const TMP3Tag& entry : AItems) ++sharing[entry.Hash];
  std::vector<TMP3Tag> kept;
  std::unordered_set<std::string> seen;  // fingerprint and file name of the entries kept
  for (const TMP3Tag& entry : AItems) {
    if (sharing[entry.Hash] < 2) continue;
    std::string key = entry.Hash;
    key += '\0';
    key += entry.FileName;
    if (!seen.insert(std::move(key)).second) continue;
    kept.push_back(entry);
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const TMP3Tag& A, const TMP3Tag& B) { return A.Hash < B.Hash; });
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
  std::string old;
  LoadHashFile(file, &old);
  CalculateHashes();
  SaveHashFile(file, &old);
}

bool LoadHashFile(const std::string& AFileName, std::string* AData) {
  std::string data;
  const bool read = ReadWholeFile(AFileName, data);
  if (!read) data.clear();
  std::vector<THashRecord> records;
  DecodeHashFile(data, records);
  if (!records.empty()) {
    std::vector<TMP3Tag>& items = TPlayList::Items();
    // The entries by file name: the first one of each name, and after each entry the next one
    // of the same name (names are normally unique).
    std::unordered_map<std::string_view, size_t> first;
    std::vector<size_t> next(items.size(), items.size());
    first.reserve(items.size());
    for (size_t i = items.size(); i-- > 0;) {
      auto [place, added] = first.try_emplace(items[i].FileName, i);
      if (!added) {
        next[i] = place->second;
        place->second = i;
      }
    }
    for (THashRecord& record : records) {
      const auto found = first.find(record.FileName);
      if (found == first.end()) continue;
      for (size_t i = found->second; i < items.size(); i = next[i]) {
        TMP3Tag& entry = items[i];
        // The times are compared exactly, as the doubles they are stored as.
        if (entry.FileSize == record.FileSize && entry.CreationTime == record.CreationTime &&
            entry.LastWritten == record.LastWritten) {
          entry.Hash = std::move(record.Hash);
          break;
        }
      }
    }
  }
  if (AData) *AData = std::move(data);
  return read;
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

void CalculateHashes() {
  std::vector<TMP3Tag>& items = TPlayList::Items();
  const auto ranges = HashThreadRanges(items, FileWorkerCount());
  if (ranges.empty()) return;  // every fingerprint is known: nothing to wait for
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
      struct Unlock {
        TLockedListExt<TCalculateHashThread>& fList;
        ~Unlock() { fList.UnlockList(); }
      } unlock{threads};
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
}

bool SaveHashFile(const std::string& AFileName, const std::string* AOld) {
  const std::string data = EncodeHashFile(TPlayList::Items());
  const bool same = AOld && *AOld == data && FileExists(AFileName);
  if (!same && !WriteFileAtomically(AFileName, data)) return false;
  const auto [folder, name] = SplitPath(AFileName);
  AddToHiddenList(folder, name);
  return true;
}

TPlayListFeedback SetHashFeedback(TPlayListFeedback AFeedback) {
  std::swap(Feedback(), AFeedback);
  return AFeedback;
}

}  // namespace tunesorter
