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

// Whether AText has the form of a fingerprint: 64 lower-case hexadecimal digits and three
// decimal numbers without leading zeros, each after a "|".
bool IsFingerprintText(std::string_view AText);

}  // namespace tunesorter
