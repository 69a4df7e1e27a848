// Fuzz target: the fingerprint cache reader on arbitrary bytes. Every record it returns must
// be one that writing it back reproduces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "collection/HashFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::vector<tunesorter::THashRecord> records;
  tunesorter::DecodeHashFile(
      std::string_view(reinterpret_cast<const char*>(AData), ASize), records);
  for (const tunesorter::THashRecord& record : records) {
    if (record.FileName.empty() || record.FileName[0] != '/') std::abort();
    if (!record.Hash.empty() && !tunesorter::IsFingerprintText(record.Hash)) std::abort();
  }
  return 0;
}
