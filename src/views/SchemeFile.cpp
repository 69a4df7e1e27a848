/*
 * Reads and writes the colour-scheme container. The writer emits the seven header colours and
 * then, for each entry, its name length, its UTF-16LE name, a 64-bit data length and the data. The
 * reader works on a file or on an in-memory buffer. Start takes the colours from the header, and a
 * single pass in Scan records, for each wanted name, the offset and size of every entry whose data
 * begins with a PNG signature. Every later read goes through ReadAt, which checks bounds against
 * the recorded size, and Load tries the recorded spans from newest to oldest.
 */
#include "views/SchemeFile.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/AtomicFile.h"

namespace tunesorter {
namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t GetU32(const unsigned char* AData) {
  // Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513.
  return uint32_t{AData[0]} | uint32_t{AData[1]} << 8 | uint32_t{AData[2]} << 16 |
         uint32_t{AData[3]} << 24;
}

uint64_t GetU64(const unsigned char* AData) {
  // The low 32-bit word comes first, as in the file.
  return uint64_t{GetU32(AData)} | uint64_t{GetU32(AData + 4)} << 32;
}

void PutU32(std::string& AOut, uint32_t AValue) {
  // The least significant byte is written first, so 0xFF102030 becomes 30 20 10 FF.
  for (int i = 0; i < 4; ++i) AOut.push_back(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

void PutU64(std::string& AOut, uint64_t AValue) {
  for (int i = 0; i < 8; ++i) AOut.push_back(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

void PutUtf16(std::u16string& AOut, uint32_t ACode) {
  if (ACode < 0x10000) {
    AOut.push_back(static_cast<char16_t>(ACode));
  } else {
    // A surrogate pair example: U+1F600 minus 0x10000 is 0xF600, so the high unit is 0xD800 + 0x3D
    // = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
    ACode -= 0x10000;
    AOut.push_back(static_cast<char16_t>(0xD800 + (ACode >> 10)));
    AOut.push_back(static_cast<char16_t>(0xDC00 + (ACode & 0x3FF)));
  }
}

// UTF-8 to UTF-16 (invalid bytes become U+FFFD).
std::u16string EntryNameUnits(std::string_view AText) {
  // No sequence yields more UTF-16 units than it has bytes, so this reserve covers the whole
  // result.
  std::u16string out;
  out.reserve(AText.size());
  std::size_t i = 0;
  while (i < AText.size()) {
    const auto c = static_cast<unsigned char>(AText[i]);
    int extra = 0;
    uint32_t code = 0;
    uint32_t least = 0;
    // The lead byte fixes the sequence length. Its payload bits go into code, and least is the
    // smallest code point that a sequence of this length may carry.
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, code = c & 0x07, least = 0x10000;
    } else {
      // A stray continuation byte, or a lead byte of 0xF8 or above, is replaced on its own.
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // All continuation bytes must exist before the end of the text.
    bool ok = i + extra < AText.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(AText[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are rejected. Only one byte is consumed,
    // so the following bytes are examined again as leads: E2 41 gives U+FFFD and then 'A'.
    if (!ok || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    PutUtf16(out, code);
    i += 1 + extra;
  }
  return out;
}

}  // namespace

std::u16string SchemeEntryName(std::string_view AWindowName, std::string_view AImageName) {
  std::string name;
  name.reserve(AWindowName.size() + 1 + AImageName.size());
  name.append(AWindowName).append("\\").append(AImageName);
  return EntryNameUnits(name);
}

bool HasPngSignature(std::string_view AData) {
  return AData.size() >= sizeof PngSignature &&
         std::memcmp(AData.data(), PngSignature, sizeof PngSignature) == 0;
}

std::string EncodeSchemeFile(const TSchemeColors& AColors,
                             const std::vector<SchemeFileEntry>& AEntries) {
  std::string out;
  // This order must match the fields array in Start.
  for (uint32_t colour : {AColors.Lighter, AColors.CannotExecute, AColors.Blank, AColors.Mark,
                          AColors.Font, AColors.Focus, AColors.Click})
    PutU32(out, colour);
  for (const SchemeFileEntry& entry : AEntries) {
    // The name length is counted in UTF-16 units, not in bytes.
    PutU32(out, static_cast<uint32_t>(entry.Name.size()));
    for (char16_t unit : entry.Name) {
      out.push_back(static_cast<char>(unit & 0xFF));
      out.push_back(static_cast<char>(unit >> 8));
    }
    PutU64(out, static_cast<uint64_t>(entry.Data.size()));
    out.append(entry.Data);
  }
  return out;
}

bool WriteSchemeFile(const std::string& APath, const TSchemeColors& AColors,
                     const std::vector<SchemeFileEntry>& AEntries, std::string* AError) {
  return WriteFileAtomically(APath, EncodeSchemeFile(AColors, AEntries), AError);
}

bool SchemeFileReader::Open(const std::string& APath, const std::vector<std::u16string>& AWanted) {
  Close();
  fFile.open(APath, std::ios::binary);
  if (!fFile) return false;
  // The size comes from seeking to the end; a negative tellg means the position could not be read.
  fFile.seekg(0, std::ios::end);
  const std::streamoff size = fFile.tellg();
  if (size < 0) {
    Close();
    return false;
  }
  return Start(static_cast<uint64_t>(size), AWanted);
}

bool SchemeFileReader::OpenBuffer(std::string ABytes, const std::vector<std::u16string>& AWanted) {
  Close();
  fBuffer = std::move(ABytes);
  fFromBuffer = true;
  return Start(fBuffer.size(), AWanted);
}

void SchemeFileReader::Close() {
  if (fFile.is_open()) fFile.close();
  // Resets the stream's error flags so that a later open on the same reader starts clean.
  fFile.clear();
  fBuffer.clear();
  fFromBuffer = false;
  fOpen = false;
  fSize = 0;
  fColors = {};
  fReport = {};
  fIndex.clear();
}

bool SchemeFileReader::ReadAt(uint64_t AOffset, void* ADest, std::size_t ASize) {
  // The sum AOffset + ASize is never formed, so it cannot overflow. With fSize 100, an offset of
  // 90 and a size of 20 are rejected because 20 > 10.
  if (AOffset > fSize || ASize > fSize - AOffset) return false;
  if (ASize == 0) return true;
  if (fFromBuffer) {
    std::memcpy(ADest, fBuffer.data() + AOffset, ASize);
    return true;
  }
  // A short earlier read leaves eof or fail set, and seekg would fail while they are set.
  fFile.clear();
  fFile.seekg(static_cast<std::streamoff>(AOffset));
  fFile.read(static_cast<char*>(ADest), static_cast<std::streamsize>(ASize));
  return fFile.gcount() == static_cast<std::streamsize>(ASize);
}

bool SchemeFileReader::Start(uint64_t ASize, const std::vector<std::u16string>& AWanted) {
  fSize = ASize;
  unsigned char header[SchemeHeaderSize];
  // A source shorter than 28 bytes closes the reader and leaves the colours zero.
  if (!ReadAt(0, header, sizeof header)) {
    Close();
    return false;
  }
  uint32_t* fields[] = {&fColors.Lighter, &fColors.CannotExecute, &fColors.Blank, &fColors.Mark,
                        &fColors.Font,    &fColors.Focus,         &fColors.Click};
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = GetU32(header + 4 * i);
  // Duplicate wanted names collapse into one index entry.
  for (const std::u16string& name : AWanted) fIndex.try_emplace(name);
  fOpen = true;
  // Opening succeeds even when the scan stops early; fReport tells how far it got.
  Scan();
  return true;
}

void SchemeFileReader::Scan() {
  // Only names of a wanted length are read at all, so a damaged name length costs nothing.
  std::set<std::size_t> lengths;
  for (const auto& [name, occurrences] : fIndex) lengths.insert(name.size());
  std::u16string name;
  uint64_t pos = SchemeHeaderSize;
  while (pos < fSize) {
    if (fReport.Entries >= SchemeMaxEntries) {
      fReport.StoppedEarly = true;
      return;
    }
    unsigned char field[8];
    // Fewer than four bytes left ends the scan without marking it as stopped early.
    if (!ReadAt(pos, field, 4)) break;  // a few stray bytes at the end
    pos += 4;
    // Read as signed, so a length with the high bit set fails the check below. With 68 bytes left
    // after the length field, 30 units (60 bytes, 8 left) pass, while 31 units (62 bytes, 6 left)
    // stop the scan.
    const auto units = static_cast<int32_t>(GetU32(field));
    // The name must fit into the file together with the data length that follows it.
    if (units < 0 || uint64_t(units) * 2 > fSize - pos || fSize - pos - uint64_t(units) * 2 < 8) {
      fReport.StoppedEarly = true;
      return;
    }
    const uint64_t nameBytes = uint64_t(units) * 2;
    const bool wantedLength = lengths.count(static_cast<std::size_t>(units)) != 0;
    // A name is read only when its length matches a wanted one. Otherwise it is skipped and the
    // lookup below is not made.
    if (wantedLength && !ReadName(pos, static_cast<std::size_t>(units), name)) break;
    pos += nameBytes;
    if (!ReadAt(pos, field, 8)) break;
    pos += 8;
    const auto size = static_cast<int64_t>(GetU64(field));
    auto it = wantedLength ? fIndex.find(name) : fIndex.end();
    const bool wanted = it != fIndex.end();
    // Seen is set before the size check, so Contains also reports an entry that is damaged.
    if (wanted) it->second.Seen = true;
    if (size < 0 || uint64_t(size) > fSize - pos) {
      // Negative or running past the end: this entry is lost and so is everything after it.
      if (wanted) ++fReport.SkippedEntries;
      fReport.StoppedEarly = true;
      return;
    }
    // Entries counts only entries whose data length fits in the file.
    ++fReport.Entries;
    if (wanted) AddCandidate(it->second, pos, size);
    pos += uint64_t(size);
  }
}

bool SchemeFileReader::ReadName(uint64_t AOffset, std::size_t AUnits, std::u16string& AName) {
  std::string raw(AUnits * 2, '\0');
  if (!ReadAt(AOffset, raw.data(), raw.size())) return false;
  AName.resize(AUnits);
  // Two bytes per unit, low byte first.
  for (std::size_t i = 0; i < AUnits; ++i)
    AName[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                     static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  return true;
}

void SchemeFileReader::AddCandidate(Occurrences& AEntry, uint64_t AOffset, int64_t ASize) {
  unsigned char signature[8];
  // The signature must lie inside the entry's own data, not in whatever follows it.
  if (ASize < int64_t{sizeof signature} || ASize > SchemeMaxEntrySize ||
      !ReadAt(AOffset, signature, sizeof signature) ||
      !HasPngSignature(std::string_view(reinterpret_cast<const char*>(signature), 8))) {
    ++fReport.SkippedEntries;
    return;
  }
  // Only the last SchemeMaxCandidates occurrences are kept; the oldest one is dropped.
  if (AEntry.Spans.size() == SchemeMaxCandidates) AEntry.Spans.erase(AEntry.Spans.begin());
  AEntry.Spans.push_back({AOffset, uint64_t(ASize)});
}

bool SchemeFileReader::Load(std::u16string_view AName, const Decoder& ADecode) {
  auto it = fIndex.find(AName);
  // A name that was not among the wanted names fails here, even if it is in the file.
  if (!fOpen || it == fIndex.end()) return false;
  std::string data;
  // Newest span first. A span that cannot be read or is rejected by the decoder gives way to the
  // next older one.
  for (auto span = it->second.Spans.rbegin(); span != it->second.Spans.rend(); ++span) {
    data.resize(span->Size);
    if (!ReadAt(span->Offset, data.data(), data.size())) continue;
    if (ADecode(data)) return true;
  }
  return false;
}

bool SchemeFileReader::Contains(std::u16string_view AName) const {
  auto it = fIndex.find(AName);
  return it != fIndex.end() && it->second.Seen;
}

std::optional<std::string> SchemeFileReader::ReadData(std::u16string_view AName) {
  std::optional<std::string> result;
  // This decoder accepts anything, so the first readable span, the newest recorded, is returned.
  Load(AName, [&](std::string_view AData) {
    result.emplace(AData);
    return true;
  });
  return result;
}

}  // namespace tunesorter
