/*
 * Encodes and decodes the fingerprint cache, one record per entry: the file name, the low 32 bits
 * of the size, the creation and last write times as raw double bits, and the fingerprint. Numbers
 * are little-endian, and each text is a 16-bit count followed by that many UTF-16LE units.
 * EncodeHashFile writes the records in entry order. ReadHashRecord decodes one record at a given
 * position and rejects the whole record when any field breaks the format. It returns the next
 * position, so records can be walked one after another.
 */
#include "collection/HashFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "collection/Text.h"

namespace tunesorter {
namespace {

constexpr size_t kMaxStringLength = 0xFFFF;
constexpr size_t kDigestDigits = 64;
// A block sum is at most 16,384 x 255: seven digits.
constexpr size_t kMaxSumDigits = 7;
// A fingerprint is 64 digest digits plus three "|" separators, each followed by a sum of one to
// seven digits: from 64 + 3 x 2 = 70 up to 64 + 3 x 8 = 88 characters.
constexpr size_t kMinFingerprintLength = kDigestDigits + 3 * 2;
constexpr size_t kMaxFingerprintLength = kDigestDigits + 3 * (1 + kMaxSumDigits);

void AppendNumber(std::string& AOut, uint64_t AValue, size_t ABytes) {
  for (size_t i = 0; i < ABytes; ++i) AOut += static_cast<char>((AValue >> (8 * i)) & 0xFF);
}

// Appends AText (UTF-8) as a string field. ASCII, by far the most common, is widened in place.
void AppendText(std::string& AOut, std::string_view AText) {
  const bool ascii = std::all_of(AText.begin(), AText.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    const std::u16string wide = Utf8ToWide(AText);
    const size_t length = std::min(wide.size(), kMaxStringLength);
    AppendNumber(AOut, length, 2);
    for (size_t i = 0; i < length; ++i) AppendNumber(AOut, wide[i], 2);
    return;
  }
  // Each ASCII byte becomes a UTF-16 unit whose high byte is zero: "ab" is written as 02 00 61 00
  // 62 00.
  const size_t length = std::min(AText.size(), kMaxStringLength);
  AppendNumber(AOut, length, 2);
  const size_t start = AOut.size();
  AOut.resize(start + 2 * length, '\0');
  for (size_t i = 0; i < length; ++i) AOut[start + 2 * i] = AText[i];
}

bool IsDecimal(std::string_view AText) {
  if (AText.empty() || AText.size() > kMaxSumDigits) return false;
  // Only the form std::to_string produces is accepted: "0" passes but "07" fails, so equal sums
  // always give equal text.
  if (AText.size() > 1 && AText[0] == '0') return false;
  return std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <class T>
bool Number(std::string_view AData, size_t& AAt, T& AValue) {
  if (AData.size() - AAt < sizeof(T)) return false;
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<T>(static_cast<unsigned char>(AData[AAt + i])) << (8 * i);
  AValue = value;
  AAt += sizeof(T);
  return true;
}

bool Text(std::string_view AData, size_t& AAt, std::string_view& ABytes) {
  uint16_t count = 0;
  if (!Number(AData, AAt, count)) return false;
  const size_t size = 2 * static_cast<size_t>(count);
  if (AData.size() - AAt < size) return false;
  ABytes = AData.substr(AAt, size);
  AAt += size;
  return true;
}

// The UTF-8 text of a file name's UTF-16LE bytes into ABuffer; false when it holds a zero unit
// (no file name does).
bool NameText(std::string_view ABytes, std::string& ABuffer) {
  const size_t units = ABytes.size() / 2;
  ABuffer.resize(units);
  for (size_t i = 0; i < units; ++i) {
    const auto low = static_cast<unsigned char>(ABytes[2 * i]);
    // An all-ASCII name is copied one low byte at a time; the first other unit restarts the whole
    // name through the converter.
    if (low >= 0x80 || ABytes[2 * i + 1] != 0) {
      // Beyond ASCII: the whole name through the converter.
      std::u16string wide(units, u'\0');
      for (size_t j = 0; j < units; ++j) {
        wide[j] = static_cast<char16_t>(static_cast<unsigned char>(ABytes[2 * j]) |
                                        (static_cast<unsigned char>(ABytes[2 * j + 1]) << 8));
        if (wide[j] == 0) return false;
      }
      ABuffer = WideToUtf8(wide);
      return true;
    }
    if (low == 0) return false;
    ABuffer[i] = static_cast<char>(low);
  }
  return true;
}

}  // namespace

bool IsFingerprintText(std::string_view AText) {
  if (AText.size() < kMinFingerprintLength || AText.size() > kMaxFingerprintLength) return false;
  for (size_t i = 0; i < kDigestDigits; ++i) {
    const char c = AText[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  std::string_view rest = AText.substr(kDigestDigits);
  for (int sum = 0; sum < 3; ++sum) {
    if (rest.empty() || rest[0] != '|') return false;
    rest.remove_prefix(1);
    // The first two sums end at the next "|" and the last at the end of the text. The digest
    // followed by "|0|12|345" passes; adding "|6" fails, because the last IsDecimal sees "345|6".
    const size_t end = sum < 2 ? rest.find('|') : rest.size();
    if (end == std::string_view::npos || !IsDecimal(rest.substr(0, end))) return false;
    rest.remove_prefix(end);
  }
  return rest.empty();
}

std::string EncodeHashFile(const std::vector<TMP3Tag>& AEntries) {
  std::string out;
  size_t room = 0;
  for (const TMP3Tag& entry : AEntries)
    room += 2 + 2 * entry.FileName.size() + 4 + 8 + 8 + 2 + 2 * entry.Hash.size();
  out.reserve(room);
  for (const TMP3Tag& entry : AEntries) {
    AppendText(out, entry.FileName);
    AppendNumber(out, static_cast<uint32_t>(entry.FileSize), 4);
    AppendNumber(out, std::bit_cast<uint64_t>(entry.CreationTime), 8);
    AppendNumber(out, std::bit_cast<uint64_t>(entry.LastWritten), 8);
    AppendText(out, entry.Hash);
  }
  return out;
}

bool DecodeHashFile(std::string_view AData, std::vector<THashRecord>& ARecords) {
  return ForEachHashRecord(AData, [&](const THashRecordView& ARecord) {
    // ReadHashRecord hands over the name and hash as views of the caller's buffers; copying them
    // gives ARecords text of its own.
    ARecords.push_back(THashRecord{std::string(ARecord.FileName), ARecord.FileSize,
                                   ARecord.CreationTime, ARecord.LastWritten,
                                   std::string(ARecord.Hash)});
  });
}

// Returns the position after the record, or 0 when any field is cut short or malformed. A record
// takes at least one byte, so 0 never marks the end of a valid record.
size_t detail::ReadHashRecord(std::string_view AData, size_t APosition, THashRecordView& ARecord,
                              std::string& ANameBuffer, std::string& AHashBuffer) {
  size_t at = APosition;
  std::string_view name, hash;
  uint32_t size = 0;
  uint64_t creation = 0, written = 0;
  // The name must hold at least one unit, and its first unit must be "/" (bytes 2F 00).
  if (!Text(AData, at, name) || name.size() < 2 || name[0] != '/' || name[1] != 0) return 0;
  if (!Number(AData, at, size) || !Number(AData, at, creation) || !Number(AData, at, written))
    return 0;
  if (!Text(AData, at, hash)) return 0;
  // An empty hash means the entry has no fingerprint; any other hash must have 70 to 88 units, and
  // the byte count is twice the unit count.
  if (!hash.empty() &&
      (hash.size() / 2 < kMinFingerprintLength || hash.size() / 2 > kMaxFingerprintLength))
    return 0;
  AHashBuffer.resize(hash.size() / 2);
  for (size_t i = 0; i < AHashBuffer.size(); ++i) {
    // Every hash unit must be ASCII, with a zero high byte, before the text is checked.
    if (hash[2 * i + 1] != 0) return 0;
    AHashBuffer[i] = hash[2 * i];
  }
  if (!AHashBuffer.empty() && !IsFingerprintText(AHashBuffer)) return 0;
  if (!NameText(name, ANameBuffer)) return 0;
  // These views refer to ANameBuffer and AHashBuffer and stay valid only until those buffers are
  // filled again.
  ARecord.FileName = ANameBuffer;
  ARecord.FileSize = static_cast<int32_t>(size);
  ARecord.CreationTime = std::bit_cast<double>(creation);
  ARecord.LastWritten = std::bit_cast<double>(written);
  ARecord.Hash = AHashBuffer;
  return at;
}

}  // namespace tunesorter
