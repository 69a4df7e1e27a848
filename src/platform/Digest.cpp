/*
 * Hashes a byte range with Qt's SHA-256 and writes out the 32-byte digest as lower-case
 * hexadecimal.
 */
#include "platform/Digest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

namespace tunesorter {

std::string Sha256Hex(const void* AData, size_t ASize) {
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(static_cast<const char*>(AData), static_cast<qsizetype>(ASize)),
      QCryptographicHash::Sha256);
  static constexpr char kDigits[] = "0123456789abcdef";
  // Two digits per byte, so 32 bytes give 64 characters. The string is pre-filled and then
  // overwritten.
  std::string text(static_cast<size_t>(digest.size()) * 2, '0');
  for (qsizetype i = 0; i < digest.size(); ++i) {
    const auto byte = static_cast<unsigned char>(digest[i]);
    // The high nibble comes first: the byte 0xA7 becomes 'a' then '7'.
    text[2 * static_cast<size_t>(i)] = kDigits[byte >> 4];
    text[2 * static_cast<size_t>(i) + 1] = kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace tunesorter
