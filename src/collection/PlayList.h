#pragma once
// The play list: the ordered audio files under the main path with their metadata, kept in the
// hidden file "Tunesorter.mtf" of that folder so that a later opening keeps the order and reads
// only the tags of files added since.
//
// Threads: the play list is used on the main thread. While GeneratePlayList fills metadata, its
// tag readers write the entries under the run's shared lock and the main thread only waits.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collection/MP3Tag.h"

namespace tunesorter {

namespace ui {
class Form;
}

// The result of a scan: full paths.
using TarFileName = std::vector<std::string>;

// The supported extensions, lower case without the dot, in scan order.
inline constexpr std::array<const char*, 4> SupportedExtensions = {"mp3", "wma", "wav", "flac"};

inline constexpr const char* kPlayListFileName = "Tunesorter.mtf";
inline constexpr const char* kHashFileName = "Tunesorter.hfp";
// Positions in the play list are 16-bit: it holds at most this many entries.
inline constexpr size_t kMaxPlayListCount = 65535;

// Appends the full path of every file below AFolder, at any depth, whose extension (lower-cased)
// is AExtension (without the dot; empty accepts every file) and which is not in use. Depth
// first, each folder's entries by name in natural order (platform/NaturalOrder.h), a subfolder
// walked at its place in that order.
void ScanFolder(const std::string& AFolder, const std::string& AExtension, TarFileName& AFiles);
// True when AFileName exists and is in use: it cannot be opened for reading, or a process holds
// an advisory lock on it.
bool IsFileLocked(const std::string& AFileName);
// True when AFileName's extension is "." + one of SupportedExtensions, compared exactly (so
// ".MP3" is not supported here, unlike in the scan).
bool IsSupportedFile(const std::string& AFileName);

// The chunk size of the tag readers: AEntries / 10 rounded to the nearest, halves to even.
uint16_t TagReaderChunkSize(uint32_t AEntries);
// The inclusive ranges of the tag readers for AEntries entries, in start order.
std::vector<std::pair<uint16_t, uint16_t>> TagReaderRanges(uint32_t AEntries);

// What GeneratePlayList shows: the wait window over the active window and the message boxes.
// Each member may be empty (nothing is shown; IsCancelled then reports false). Called on the
// thread that runs GeneratePlayList. DefaultFeedback connects the wait window of views/ (it
// lets window events through while the readers work, so its Cancel button answers); the play
// list starts connected to it over the active window of the controls collection, and to the
// message boxes of platform/MessageBox.h.
struct TPlayListFeedback {
  std::function<void(double AMin, double AMax, double ACurrent)> BeginWait;
  std::function<void(double AValue)> SetProgress;
  std::function<bool()> IsCancelled;
  std::function<void()> EndWait;
  std::function<void(const std::string& AText)> ShowMessage;

  // AActiveWindow names the window to freeze during the wait (none: no freeze).
  static TPlayListFeedback DefaultFeedback(std::function<ui::Form*()> AActiveWindow = {});
};

class TPlayList {
 public:
  // Creates the play list if it does not exist. Start-up.
  static void Init();
  // Empties and frees the play list. Shut-down.
  static void UnInit();
  static bool Exists();
  // The entries, in play order. Use on the main thread (see the top of this file).
  static std::vector<TMP3Tag>& Items();
  static void Clear();

  // Scans ADirName for the supported files: all "mp3" of the whole tree first, then "wma",
  // "wav" and "flac". When there are none, deletes "Tunesorter.mtf" and "Tunesorter.hfp" of
  // ADirName (and their names in the folder's hidden list).
  static TarFileName LoadPlayListAndCheck(const std::string& ADirName);

  // Builds the play list for ADirName: the stored order of known files, vanished files
  // dropped, new files after them in scan order; reads the metadata missing under a
  // cancellable wait; writes "Tunesorter.mtf" (also after a cancel). Runs on the main thread
  // and blocks it until the readers are done. Throws tunesorter::Exception when the file
  // cannot be written; the play list is complete all the same.
  static void GeneratePlayList(const std::string& ADirName);

  // FileName of the first entry; empty for an empty play list.
  static std::string GetFirstComposition();
  // The entry of the current composition (AppState.sComposition); when there is none, or no
  // play list, a record whose FileName is "nil" and whose other fields are empty.
  static TMP3Tag GetCurrentCompositionRecord();
  // The same for the entry named AComposition.
  static TMP3Tag GetCurrentCompositionRecord(const std::string& AComposition);

  // Connects the wait window and the message boxes; returns the previous connection.
  static TPlayListFeedback SetFeedback(TPlayListFeedback AFeedback);
};

}  // namespace tunesorter
