#pragma once
// Duplicate mode: the play list reduced to the groups of entries whose content fingerprints
// (collection/FileFingerprint.h) are equal, the groups in the ordinal order of the fingerprint
// text. Fingerprints are kept in the hidden cache "Tunesorter.hfp" of the main path
// (collection/HashFile.h), keyed by file name, size, creation and last write time, so that an
// unchanged collection costs one read of that file.
//
// Threading: main thread only. CalculateHashes reads the files on hash threads
// (collection/CalculateHashThread.h) and waits for them under the wait window.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "collection/MP3Tag.h"
#include "collection/PlayList.h"

namespace tunesorter {

// Brings the fingerprints of the play list up to date (UpdateHashes for AppState.sMainPath) and
// reduces the play list to its duplicates (ReduceToDuplicates). Entries without a fingerprint
// (not computed) count as equal to each other.
void LeaveOnlyDuplicates();

// The play list reduced to its duplicates: the entries whose fingerprint another entry shares,
// in play list order with an entry of the same file name and fingerprint kept once, then sorted
// by fingerprint in ordinal order (a stable sort: a group keeps the play list's order).
void ReduceToDuplicates(std::vector<TMP3Tag>& AItems);

// For the main path AMainPath: with an empty play list, deletes its "Tunesorter.hfp" (and the
// name in the folder's hidden list); otherwise takes the fingerprints the cache holds for
// unchanged files (LoadHashFile), computes the missing ones (CalculateHashes) and writes the
// cache for the whole play list (SaveHashFile; not when the file holds that already), its name
// listed in the folder's ".hidden".
// An empty AMainPath (a single file is open) computes the fingerprints without a cache.
void UpdateHashes(const std::string& AMainPath);

// Sets the Hash of each play list entry that a record of the cache file AFileName names with
// the same file name, size, creation and last write time (the first such entry). A missing or
// unreadable file changes nothing; damaged records are skipped. AUpToDate, when given, tells
// whether the file holds exactly one whole record per entry, in play list order, each taken by
// its entry (writing it again would change nothing). Returns false when the file could not be
// read.
bool LoadHashFile(const std::string& AFileName, bool* AUpToDate = nullptr);

// Computes the fingerprint of every play list entry that has none, on parallel hash threads,
// under the wait window (progress every 1000 ms; Cancel stops the threads between files and
// leaves the remaining fingerprints empty). Returns when every thread has ended: true when
// there was something to compute, false when every entry had a fingerprint (no wait shown).
bool CalculateHashes();

// Writes the cache file AFileName for the play list, one record per entry in play list order,
// replacing the old file in one step, and lists the name in the folder's ".hidden". Returns
// false when the file could not be written (the fingerprints stay in the play list).
bool SaveHashFile(const std::string& AFileName);

// The inclusive ranges of entries of the hash threads for AItems: at most AWorkers ranges that
// together cover every entry, each holding about the same number of entries without a
// fingerprint. Empty when no entry lacks one.
std::vector<std::pair<uint16_t, uint16_t>> HashThreadRanges(const std::vector<TMP3Tag>& AItems,
                                                            unsigned AWorkers);

// Connects the wait window of CalculateHashes (only BeginWait, SetProgress, IsCancelled and
// EndWait are used); returns the previous connection. It starts connected like the play list's.
TPlayListFeedback SetHashFeedback(TPlayListFeedback AFeedback);

}  // namespace tunesorter
