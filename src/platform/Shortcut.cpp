/*
 * Reads Windows shell-link files and maps the path they store onto this file system.
 * ParseShellLink walks the header, skips the item list, then reads the link information and the
 * string data in file order through the bounded Bytes view, so each field is checked before it is
 * read. ReadLinkInfo and the text readers turn stored strings into UTF-8. ResolveShortcut parses
 * the file's leading bytes, then tries the local path first and the relative path second through
 * ShellLinkPathToLocal.
 */
#include "platform/Shortcut.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/Utf8.h"

namespace tunesorter {

namespace {

namespace fs = std::filesystem;

// The shell-link format: the header, then the optional item list, link information and
// string data, in that order.
constexpr uint32_t kHeaderSize = 0x4C;
constexpr std::array<uint8_t, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t kHasLinkTargetIdList = 0x01;
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kHasName = 0x04;
constexpr uint32_t kHasRelativePath = 0x08;
constexpr uint32_t kIsUnicode = 0x80;
constexpr uint32_t kForceNoLinkInfo = 0x100;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr uint32_t kLinkInfoMinHeader = 0x1C;
constexpr uint32_t kLinkInfoUnicodeHeader = 0x24;
// A shortcut is small; more than this is not read.
constexpr std::size_t kMaxShortcutBytes = 1 << 20;

// A bounded view of the bytes: every read says whether it fitted.
class Bytes {
 public:
  Bytes(const uint8_t* AData, std::size_t ASize) : fData(AData), fSize(ASize) {}
  std::size_t Size() const { return fSize; }
  bool U16(std::size_t AAt, uint32_t& AValue) const {
    // The test is written as AAt > fSize || fSize - AAt < 2 so that a huge offset cannot wrap
    // around; with size 10 and AAt 9 only one byte is left and the read fails.
    if (AAt > fSize || fSize - AAt < 2) return false;
    // Little-endian: the low byte comes first.
    AValue = static_cast<uint32_t>(fData[AAt] | (fData[AAt + 1] << 8));
    return true;
  }
  bool U32(std::size_t AAt, uint32_t& AValue) const {
    if (AAt > fSize || fSize - AAt < 4) return false;
    AValue = static_cast<uint32_t>(fData[AAt]) | (static_cast<uint32_t>(fData[AAt + 1]) << 8) |
             (static_cast<uint32_t>(fData[AAt + 2]) << 16) |
             (static_cast<uint32_t>(fData[AAt + 3]) << 24);
    return true;
  }
  // The part [AAt, AAt + ALength); false when it does not lie inside.
  bool Sub(std::size_t AAt, std::size_t ALength, Bytes& APart) const {
    // The same wrap-free form: size 100, AAt 90 and ALength 20 fail because only 10 bytes remain.
    if (AAt > fSize || fSize - AAt < ALength) return false;
    APart = Bytes(fData + AAt, ALength);
    return true;
  }
  // At does no bounds check, so callers must have checked the index first.
  uint8_t At(std::size_t AAt) const { return fData[AAt]; }
  const uint8_t* Data() const { return fData; }

 private:
  const uint8_t* fData;
  std::size_t fSize;
};

// AUnits UTF-16LE code units at AAt, or up to the first zero unit when AZeroEnded; a lone
// surrogate becomes U+FFFD. False when the units do not lie inside (or no zero comes).
bool ReadUtf16(const Bytes& ABytes, std::size_t AAt, std::size_t AUnits, bool AZeroEnded,
               std::string& AText) {
  AText.clear();
  for (std::size_t i = 0;; ++i) {
    if (!AZeroEnded && i == AUnits) return true;
    uint32_t unit = 0;
    if (!ABytes.U16(AAt + 2 * i, unit)) return false;
    if (AZeroEnded && unit == 0) return true;
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit < 0xDC00) {
      uint32_t low = 0;
      // In a counted string the pair must lie within AUnits, so a high surrogate in the last unit
      // stays unpaired and becomes U+FFFD.
      const bool more = AZeroEnded || i + 1 < AUnits;
      if (more && ABytes.U16(AAt + 2 * (i + 1), low) && low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(AText, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
      unit = 0xFFFD;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      unit = 0xFFFD;
    }
    AppendUtf8(AText, unit);
  }
}

// Code-page text read as Latin-1: ALength bytes at AAt, or up to the first zero byte.
bool ReadAnsi(const Bytes& ABytes, std::size_t AAt, std::size_t ALength, bool AZeroEnded,
              std::string& AText) {
  AText.clear();
  for (std::size_t i = 0;; ++i) {
    if (!AZeroEnded && i == ALength) return true;
    // The bounds are checked before the unchecked At. A zero-ended string that runs off the end
    // fails rather than being cut short.
    if (AAt > ABytes.Size() || ABytes.Size() - AAt <= i) return false;
    const uint8_t byte = ABytes.At(AAt + i);
    if (AZeroEnded && byte == 0) return true;
    // Each byte is taken as the code point of the same value, so 0xE9 becomes the two UTF-8 bytes
    // of U+00E9.
    AppendUtf8(AText, byte);
  }
}

// A string of the link information at the offset read from AOffsetField; an offset of 0
// means "absent" and gives an empty string.
bool ReadInfoString(const Bytes& AInfo, std::size_t AOffsetField, bool AUnicode,
                    std::string& AText) {
  AText.clear();
  uint32_t offset = 0;
  if (!AInfo.U32(AOffsetField, offset)) return false;
  if (offset == 0) return true;
  // The offset counts from the start of the link information, because AInfo is a view that begins
  // there.
  return AUnicode ? ReadUtf16(AInfo, offset, 0, true, AText)
                  : ReadAnsi(AInfo, offset, 0, true, AText);
}

// Joins with a backslash unless the base already ends in a separator: "C:\Music" and "a.mp3" give
// "C:\Music\a.mp3".
std::string JoinWindowsPath(const std::string& ABase, const std::string& ASuffix) {
  if (ASuffix.empty()) return ABase;
  if (ABase.empty() || ABase.back() == '\\' || ABase.back() == '/') return ABase + ASuffix;
  return ABase + "\\" + ASuffix;
}

// The local path of the link information AInfo (its whole extent). False when it is broken.
bool ReadLinkInfo(const Bytes& AInfo, std::string& ALocalPath) {
  ALocalPath.clear();
  uint32_t headerSize = 0, flags = 0;
  if (!AInfo.U32(4, headerSize) || !AInfo.U32(8, flags)) return false;
  // The header size must cover the fixed fields and lie inside the block.
  if (headerSize < kLinkInfoMinHeader || headerSize > AInfo.Size()) return false;
  // Without a volume and local base path the link simply has no local path, which is not an error.
  if ((flags & kVolumeIdAndLocalBasePath) == 0) return true;
  std::string base, suffix;
  // A header of at least kLinkInfoUnicodeHeader bytes carries Unicode string offsets at 0x1C and
  // 0x20, and these are tried first.
  const bool unicode = headerSize >= kLinkInfoUnicodeHeader;
  if (unicode) {
    if (!ReadInfoString(AInfo, 0x1C, true, base) || !ReadInfoString(AInfo, 0x20, true, suffix))
      return false;
  }
  // When the Unicode base is absent or empty, the code-page strings at 0x10 and 0x18 are used.
  if (base.empty()) {
    if (!ReadInfoString(AInfo, 0x10, false, base) || !ReadInfoString(AInfo, 0x18, false, suffix))
      return false;
  }
  ALocalPath = base.empty() ? std::string() : JoinWindowsPath(base, suffix);
  return true;
}

bool IsDriveLetter(char AChar) {
  return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z');
}

}  // namespace

std::optional<TShellLinkTarget> ParseShellLink(const uint8_t* AData, std::size_t ASize) {
  if (AData == nullptr) return std::nullopt;
  const Bytes bytes(AData, ASize);
  uint32_t headerSize = 0, flags = 0;
  // The header size must equal kHeaderSize exactly, and the bytes must hold the whole header,
  // which keeps the unchecked At reads of the class identifier inside.
  if (!bytes.U32(0, headerSize) || headerSize != kHeaderSize || ASize < kHeaderSize)
    return std::nullopt;
  for (std::size_t i = 0; i < kLinkClsid.size(); ++i)
    if (bytes.At(4 + i) != kLinkClsid[i]) return std::nullopt;
  if (!bytes.U32(0x14, flags)) return std::nullopt;

  TShellLinkTarget target;
  std::size_t at = kHeaderSize;
  if (flags & kHasLinkTargetIdList) {
    uint32_t listSize = 0;
    if (!bytes.U16(at, listSize)) return std::nullopt;
    at += 2;
    // U16 succeeded, so at is at most ASize and this subtraction cannot wrap.
    if (ASize - at < listSize) return std::nullopt;
    at += listSize;
  }
  if (flags & kHasLinkInfo) {
    uint32_t infoSize = 0;
    Bytes info(nullptr, 0);
    // The size includes its own field, so the view starts at at and the next structure begins at
    // at + infoSize.
    if (!bytes.U32(at, infoSize) || infoSize < kLinkInfoMinHeader || !bytes.Sub(at, infoSize, info))
      return std::nullopt;
    // With kForceNoLinkInfo the block is still skipped but not read, which leaves LocalPath empty.
    if ((flags & kForceNoLinkInfo) == 0 && !ReadLinkInfo(info, target.LocalPath))
      return std::nullopt;
    at += infoSize;
  }
  // The string data: each a count of characters and the characters, in a fixed order.
  const bool unicode = (flags & kIsUnicode) != 0;
  // The name comes first and is read only to step past it.
  for (uint32_t present : {kHasName, kHasRelativePath}) {
    if ((flags & present) == 0) continue;
    uint32_t count = 0;
    if (!bytes.U16(at, count)) return std::nullopt;
    at += 2;
    std::string text;
    if (!(unicode ? ReadUtf16(bytes, at, count, false, text)
                  : ReadAnsi(bytes, at, count, false, text)))
      return std::nullopt;
    // The count is in characters: two bytes each in Unicode, one in code-page text.
    at += unicode ? 2 * std::size_t{count} : count;
    if (present == kHasRelativePath) target.RelativePath = text;
  }
  return target;
}

std::string ShellLinkPathToLocal(const std::string& AStoredPath, bool ARelative,
                                 const std::string& ALinkFolder) {
  if (AStoredPath.empty()) return {};
  if (ARelative) {
    // A path that starts with a separator or a drive letter is not relative, so it gives nothing.
    if (AStoredPath.front() == '/' || AStoredPath.front() == '\\') return {};
    if (AStoredPath.size() >= 2 && IsDriveLetter(AStoredPath[0]) && AStoredPath[1] == ':')
      return {};
    std::string relative = AStoredPath;
    for (char& c : relative)
      if (c == '\\') c = '/';
    // Backslashes become '/' and the result is normalised, so "..\b.mp3" from "/m/x" gives
    // "/m/b.mp3".
    return (fs::path(ALinkFolder) / relative).lexically_normal().string();
  }
  if (AStoredPath.front() == '/') return AStoredPath;
  // Only drive Z: maps here: "Z:\music\a.mp3" becomes "/music/a.mp3".
  if (AStoredPath.size() >= 3 && (AStoredPath[0] == 'Z' || AStoredPath[0] == 'z') &&
      AStoredPath[1] == ':' && (AStoredPath[2] == '\\' || AStoredPath[2] == '/')) {
    std::string path = AStoredPath.substr(2);
    for (char& c : path)
      if (c == '\\') c = '/';
    return fs::path(path).lexically_normal().string();
  }
  return {};
}

std::string ResolveShortcut(const std::string& AFileName) {
  std::error_code error;
  if (AFileName.empty() || !fs::is_regular_file(AFileName, error)) return {};
  std::ifstream file(AFileName, std::ios::binary);
  if (!file) return {};
  // The buffer is cut to the count actually read, so a shorter file is parsed from its own bytes
  // only.
  std::vector<uint8_t> data(kMaxShortcutBytes);
  file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<std::size_t>(file.gcount()));
  const std::optional<TShellLinkTarget> target = ParseShellLink(data.data(), data.size());
  if (!target) return {};
  // The link's own folder, made absolute, is the base for a relative target.
  const std::string folder = fs::absolute(AFileName, error).parent_path().string();
  // The relative path is tried only when the local path is absent or names nothing here.
  if (std::string local = ShellLinkPathToLocal(target->LocalPath, false, folder); !local.empty())
    return local;
  return ShellLinkPathToLocal(target->RelativePath, true, folder);
}

std::string ResolveSymbolicLink(const std::string& APath) {
  std::error_code error;
  if (APath.empty() || !fs::is_symlink(APath, error)) return APath;
  // fs::canonical follows every link on the way; on an error, such as a dangling link, the
  // original path is returned.
  const fs::path target = fs::canonical(APath, error);
  return error ? APath : target.string();
}

bool HasShortcutExtension(const std::string& AFileName) {
  const std::size_t slash = AFileName.find_last_of('/');
  const std::size_t dot = AFileName.find_last_of('.');
  // Only a dot in the last component counts: in "/a.lnk/b" the last dot comes before the last
  // slash.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return AFileName.compare(dot, std::string::npos, ".lnk") == 0;
}

}  // namespace tunesorter
