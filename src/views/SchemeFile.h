#pragma once
// The ".mrf" colour-scheme container.
//
// Layout (all integers little-endian):
//   offset 0   seven 32-bit ARGB colours: lighter, cannot-execute, blank, mark, font, focus,
//              click (28 bytes)
//   offset 28  zero or more entries up to the end of the file, each:
//                int32 N       name length in UTF-16 code units
//                2 x N bytes   name, UTF-16LE, no terminator ("frmMain\TopLeft.png")
//                int64 S       data length
//                S bytes       a PNG image
// Names are compared exactly (case-sensitive, whole string). When a name occurs more than
// once, the last occurrence wins.
//
// The reader treats the file as untrusted input. An entry whose length is negative, larger
// than what is left of the file or absurdly large, or whose data is not a PNG, is skipped;
// when the next entry can no longer be located (a negative or truncated length) the scan
// stops there. Nothing in a damaged file can make the reader crash, read outside the file or
// allocate more than the entry it was asked for.
//
// Pure C++ without toolkit types, so that it can be fuzzed on its own. Not thread-safe: one
// reader is used by one thread at a time.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunesorter {

// The seven colours of a scheme header, in file order.
struct TSchemeColors {
  uint32_t Lighter = 0;
  uint32_t CannotExecute = 0;
  uint32_t Blank = 0;
  uint32_t Mark = 0;
  uint32_t Font = 0;
  uint32_t Focus = 0;
  uint32_t Click = 0;

  bool operator==(const TSchemeColors&) const = default;
};

inline constexpr std::size_t SchemeHeaderSize = 28;
// Entries with more data than this are skipped unread: no scheme picture comes near it.
inline constexpr int64_t SchemeMaxEntrySize = int64_t{64} << 20;
// The scan gives up after this many entries (a scheme holds a few dozen).
inline constexpr std::size_t SchemeMaxEntries = std::size_t{1} << 20;
// How many occurrences of one wanted name are kept as fall-backs for a damaged last one.
inline constexpr std::size_t SchemeMaxCandidates = 16;

// "frmMain" + "\" + "TopLeft.png" as the UTF-16 entry name.
std::u16string SchemeEntryName(std::string_view AWindowName, std::string_view AImageName);

// True when AData starts with the 8-byte PNG signature.
bool HasPngSignature(std::string_view AData);

// One entry for the writer.
struct SchemeFileEntry {
  std::u16string Name;
  std::string Data;
};

// The complete file image of a scheme.
std::string EncodeSchemeFile(const TSchemeColors& AColors,
                             const std::vector<SchemeFileEntry>& AEntries);
// Writes the file through a temporary file and a rename. False (with AError) on failure.
bool WriteSchemeFile(const std::string& APath, const TSchemeColors& AColors,
                     const std::vector<SchemeFileEntry>& AEntries, std::string* AError = nullptr);

// Why a scan ended or what it skipped; for tests and diagnostics.
struct SchemeScanReport {
  std::size_t Entries = 0;         // entries whose header was read in full
  std::size_t SkippedEntries = 0;  // wanted entries skipped as damaged or not a PNG
  bool StoppedEarly = false;       // the rest of the file could not be located
};

class SchemeFileReader {
 public:
  // Decodes the data of one entry; returns false when the data is not a usable image.
  using Decoder = std::function<bool(std::string_view AData)>;

  SchemeFileReader() = default;
  SchemeFileReader(const SchemeFileReader&) = delete;
  SchemeFileReader& operator=(const SchemeFileReader&) = delete;

  // Opens APath, reads the header and indexes the entries named in AWanted (one pass over the
  // file). False when the file cannot be opened or is shorter than the header; the reader is
  // then empty and Colors() is all zero.
  bool Open(const std::string& APath, const std::vector<std::u16string>& AWanted);
  // The same over bytes in memory.
  bool OpenBuffer(std::string ABytes, const std::vector<std::u16string>& AWanted);

  bool IsOpen() const { return fOpen; }
  const TSchemeColors& Colors() const { return fColors; }
  const SchemeScanReport& Report() const { return fReport; }

  // Hands the data of the entries named AName to ADecode, from the last occurrence backwards,
  // until one is accepted. Returns false when none was (missing, damaged or not decodable).
  // AName must have been among the wanted names.
  bool Load(std::u16string_view AName, const Decoder& ADecode);
  // The data of the entry that wins for AName (the last one with a PNG signature).
  std::optional<std::string> ReadData(std::u16string_view AName);
  // Whether an entry named AName occurs in the file at all, damaged or not.
  bool Contains(std::u16string_view AName) const;

  void Close();

 private:
  struct Span {
    uint64_t Offset;
    uint64_t Size;
  };

  bool Start(uint64_t ASize, const std::vector<std::u16string>& AWanted);
  struct Occurrences;
  void Scan();
  // Reads the UTF-16LE name of AUnits code units at AOffset; false when the file ends first.
  bool ReadName(uint64_t AOffset, std::size_t AUnits, std::u16string& AName);
  // Keeps the data of a wanted entry (ASize bytes at AOffset) as a candidate of AEntry, or
  // counts it as skipped when it is too small, too large or no PNG picture.
  void AddCandidate(Occurrences& AEntry, uint64_t AOffset, int64_t ASize);
  bool ReadAt(uint64_t AOffset, void* ADest, std::size_t ASize);

  bool fOpen = false;
  std::ifstream fFile;
  std::string fBuffer;
  bool fFromBuffer = false;
  uint64_t fSize = 0;
  TSchemeColors fColors;
  SchemeScanReport fReport;
  struct Occurrences {
    std::vector<Span> Spans;  // the usable ones, the last SchemeMaxCandidates of them
    bool Seen = false;
  };
  std::map<std::u16string, Occurrences, std::less<>> fIndex;
};

}  // namespace tunesorter
