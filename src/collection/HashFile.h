#pragma once
// The records of the fingerprint cache "Tunesorter.hfp": no header, one record per play list
// entry in play list order, up to the end of the file. Fields in order: FileName (string),
// FileSize (32-bit signed), CreationTime, LastWritten (doubles), Hash (string; empty when not
// computed). Numbers are little-endian; a string is a 16-bit count of UTF-16 code units
// followed by the code units (UTF-16LE). File names are UTF-8 in memory (see collection/Text.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collection/MP3Tag.h"

namespace tunesorter {

// One record: the key of a file (name, size, creation and last write time) and its fingerprint.
struct THashRecord {
  std::string FileName;
  int32_t FileSize = 0;
  double CreationTime = 0.0;
  double LastWritten = 0.0;
  std::string Hash;
};

// The whole file for AEntries.
std::string EncodeHashFile(const std::vector<TMP3Tag>& AEntries);

// The records of AData, in file order. The file is outside input: a record that cannot be one
// (a name that is not a full path, a fingerprint that is neither empty nor of the fingerprint's
// form, a record cut short at the end) is skipped, and reading goes on at the next place where
// a whole record is found, so damage costs the damaged records only. Returns false when
// something was skipped.
bool DecodeHashFile(std::string_view AData, std::vector<THashRecord>& ARecords);

// One record as DecodeHashFile finds it: the texts are views valid only during the call that
// receives them.
struct THashRecordView {
  std::string_view FileName;  // UTF-8
  int32_t FileSize = 0;
  double CreationTime = 0.0;
  double LastWritten = 0.0;
  std::string_view Hash;
};

// The same walk over the records, handing each to AOnRecord without keeping it (no text is
// copied for ASCII names). Returns false when something was skipped.
template <class OnRecord>
bool ForEachHashRecord(std::string_view AData, OnRecord&& AOnRecord);

// Whether AText has the form of a fingerprint: 64 lower-case hexadecimal digits and three
// decimal numbers without leading zeros, each after a "|".
bool IsFingerprintText(std::string_view AText);

namespace detail {
// Reads the record at APosition into ARecord (its texts kept in the two buffers); the position
// after it, or 0 when no plausible record begins there.
size_t ReadHashRecord(std::string_view AData, size_t APosition, THashRecordView& ARecord,
                      std::string& ANameBuffer, std::string& AHashBuffer);
}  // namespace detail

template <class OnRecord>
bool ForEachHashRecord(std::string_view AData, OnRecord&& AOnRecord) {
  bool whole = true;
  size_t position = 0;
  THashRecordView record;
  std::string name, hash;
  while (position < AData.size()) {
    const size_t next = detail::ReadHashRecord(AData, position, record, name, hash);
    if (next == 0) {
      // Not a record here: look for the next place where one begins.
      whole = false;
      ++position;
      continue;
    }
    AOnRecord(static_cast<const THashRecordView&>(record));
    position = next;
  }
  return whole;
}

}  // namespace tunesorter
