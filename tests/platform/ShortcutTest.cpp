// Shortcuts: the shell-link reader on small hand-built links (valid, truncated, lying
// lengths, mutated), the path forms, and the resolution of shortcut files and symbolic links.
#include "platform/Shortcut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tunesorter {
namespace {

namespace fs = std::filesystem;
using ByteVector = std::vector<uint8_t>;

void PutU16(ByteVector& ABytes, uint32_t AValue) {
  ABytes.push_back(static_cast<uint8_t>(AValue));
  ABytes.push_back(static_cast<uint8_t>(AValue >> 8));
}
void PutU32(ByteVector& ABytes, uint32_t AValue) {
  PutU16(ABytes, AValue & 0xFFFF);
  PutU16(ABytes, AValue >> 16);
}
void SetU32(ByteVector& ABytes, std::size_t AAt, uint32_t AValue) {
  for (int i = 0; i < 4; ++i) ABytes[AAt + i] = static_cast<uint8_t>(AValue >> (8 * i));
}
void PutAnsi(ByteVector& ABytes, const std::string& AText) {
  ABytes.insert(ABytes.end(), AText.begin(), AText.end());
  ABytes.push_back(0);
}
void PutUtf16(ByteVector& ABytes, const std::u16string& AText, bool AZero) {
  for (char16_t c : AText) PutU16(ABytes, c);
  if (AZero) PutU16(ABytes, 0);
}

// A shell link built field by field, the way the format lays it out.
struct LinkBuilder {
  bool IdList = false;
  bool LinkInfo = true;
  bool UnicodeInfo = false;  // link information header of 0x24 with the UTF-16 paths
  bool ForceNoLinkInfo = false;
  std::string BasePath = "Z:\\music\\rock";
  std::u16string BasePathW = u"Z:\\music\\rock";
  std::string Suffix;
  std::u16string RelativePath;  // string data, UTF-16; none when empty
  std::u16string Name;          // string data before the relative path; none when empty

  // Offsets of fields inside the result, for the lying-length cases.
  std::size_t IdListAt = 0, InfoAt = 0, StringsAt = 0;

  ByteVector Build() {
    ByteVector b;
    uint32_t flags = 0x80;  // unicode string data
    if (IdList) flags |= 0x01;
    if (LinkInfo) flags |= 0x02;
    if (!Name.empty()) flags |= 0x04;
    if (!RelativePath.empty()) flags |= 0x08;
    if (ForceNoLinkInfo) flags |= 0x100;
    PutU32(b, 0x4C);
    for (uint8_t c : {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x46})
      b.push_back(c);
    PutU32(b, flags);
    b.resize(0x4C, 0);  // attributes, times, size, icon, show command, hot key, reserved
    if (IdList) {
      IdListAt = b.size();
      // One item of 6 bytes (its size, 4 bytes of data), then the terminating zero size.
      PutU16(b, 8);
      PutU16(b, 6);
      PutU32(b, 0xDEADBEEF);
      PutU16(b, 0);
    }
    if (LinkInfo) {
      InfoAt = b.size();
      ByteVector info;
      const uint32_t header = UnicodeInfo ? 0x24 : 0x1C;
      PutU32(info, 0);  // size, set below
      PutU32(info, header);
      PutU32(info, 0x01);    // volume identifier and local base path
      PutU32(info, header);  // volume identifier offset
      PutU32(info, 0);       // local base path offset, set below
      PutU32(info, 0);       // network link offset
      PutU32(info, 0);       // common path suffix offset, set below
      if (UnicodeInfo) {
        PutU32(info, 0);
        PutU32(info, 0);
      }
      // The volume identifier: size 0x10, drive type, serial, label offset, empty label.
      PutU32(info, 0x11);
      PutU32(info, 3);
      PutU32(info, 0x1234);
      PutU32(info, 0x10);
      info.push_back(0);
      SetU32(info, 0x10, static_cast<uint32_t>(info.size()));
      PutAnsi(info, BasePath);
      SetU32(info, 0x18, static_cast<uint32_t>(info.size()));
      PutAnsi(info, Suffix);
      if (UnicodeInfo) {
        SetU32(info, 0x1C, static_cast<uint32_t>(info.size()));
        PutUtf16(info, BasePathW, true);
        SetU32(info, 0x20, static_cast<uint32_t>(info.size()));
        PutUtf16(info, std::u16string(Suffix.begin(), Suffix.end()), true);
      }
      SetU32(info, 0, static_cast<uint32_t>(info.size()));
      b.insert(b.end(), info.begin(), info.end());
    }
    StringsAt = b.size();
    if (!Name.empty()) {
      PutU16(b, static_cast<uint32_t>(Name.size()));
      PutUtf16(b, Name, false);
    }
    if (!RelativePath.empty()) {
      PutU16(b, static_cast<uint32_t>(RelativePath.size()));
      PutUtf16(b, RelativePath, false);
    }
    return b;
  }
};

// Parses a copy of exactly ASize bytes, so that a read past them is a sanitizer error.
std::optional<TShellLinkTarget> ParseCopy(const ByteVector& ABytes, std::size_t ASize) {
  ByteVector copy(ABytes.begin(), ABytes.begin() + static_cast<std::ptrdiff_t>(ASize));
  return ParseShellLink(copy.data(), copy.size());
}
std::optional<TShellLinkTarget> ParseCopy(const ByteVector& ABytes) {
  return ParseCopy(ABytes, ABytes.size());
}

TEST(ShellLinkTest, ValidLinksGiveTheirStoredPaths) {
  struct Case {
    const char* What;
    LinkBuilder Link;
    std::string Local;
    std::string Relative;
  };
  LinkBuilder plain;
  LinkBuilder withItems;
  withItems.IdList = true;
  LinkBuilder wide;
  wide.UnicodeInfo = true;
  wide.BasePath = "Z:\\????";
  wide.BasePathW = u"Z:\\\u043c\u0443\u0437\u044b\u043a\u0430 \U0001F3B5";
  LinkBuilder suffixed;
  suffixed.BasePath = "Z:\\music";
  suffixed.Suffix = "rock";
  LinkBuilder relative;
  relative.LinkInfo = false;
  relative.Name = u"my music";
  relative.RelativePath = u"..\\music\\rock";
  LinkBuilder ignored;
  ignored.ForceNoLinkInfo = true;
  ignored.RelativePath = u".\\jazz";
  const std::vector<Case> cases = {
      {"code-page local path", plain, "Z:\\music\\rock", ""},
      {"item list skipped", withItems, "Z:\\music\\rock", ""},
      {"UTF-16 local path preferred", wide,
       "Z:\\\xD0\xBC\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0 \xF0\x9F\x8E\xB5", ""},
      {"base path and suffix joined", suffixed, "Z:\\music\\rock", ""},
      {"string data only", relative, "", "..\\music\\rock"},
      {"link information ignored when told", ignored, "", ".\\jazz"},
  };
  for (Case c : cases) {
    const ByteVector bytes = c.Link.Build();
    const auto target = ParseCopy(bytes);
    ASSERT_TRUE(target.has_value()) << c.What;
    EXPECT_EQ(target->LocalPath, c.Local) << c.What;
    EXPECT_EQ(target->RelativePath, c.Relative) << c.What;
  }
}

TEST(ShellLinkTest, EveryTruncationIsRefused) {
  LinkBuilder link;
  link.IdList = true;
  link.UnicodeInfo = true;
  link.Name = u"n";
  link.RelativePath = u"x";
  const ByteVector bytes = link.Build();
  ASSERT_TRUE(ParseCopy(bytes).has_value());
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(ParseCopy(bytes, size).has_value()) << "cut at " << size;
  EXPECT_FALSE(ParseShellLink(nullptr, 100).has_value());
}

TEST(ShellLinkTest, LyingLengthsAndOffsetsAreRefused) {
  LinkBuilder link;
  link.IdList = true;
  link.RelativePath = u"x";
  const ByteVector good = link.Build();
  ASSERT_TRUE(ParseCopy(good).has_value());
  const std::size_t info = link.InfoAt;
  const uint32_t infoSize = static_cast<uint32_t>(link.StringsAt - link.InfoAt);
  struct Case {
    const char* What;
    std::size_t At;
    uint32_t Value;
    bool Word;  // a 16-bit field
  };
  const std::vector<Case> cases = {
      {"header size", 0, 0x4D, false},
      {"class identifier", 4, 0x00021402, false},
      {"item list longer than the file", link.IdListAt, 0xFFFF, true},
      {"link information longer than the file", info, infoSize + 1000, false},
      {"link information shorter than its header", info, 0x10, false},
      {"link information header beyond its size", info + 4, infoSize + 4, false},
      {"link information header too small", info + 4, 0x18, false},
      {"base path offset beyond the link information", info + 0x10, infoSize, false},
      {"base path offset huge", info + 0x10, 0xFFFFFFF0u, false},
      {"suffix offset beyond the link information", info + 0x18, infoSize + 7, false},
      {"string longer than the file", link.StringsAt, 0x7FFF, true},
  };
  for (const Case& c : cases) {
    ByteVector bytes = good;
    if (c.Word) {
      bytes[c.At] = static_cast<uint8_t>(c.Value);
      bytes[c.At + 1] = static_cast<uint8_t>(c.Value >> 8);
    } else {
      SetU32(bytes, c.At, c.Value);
    }
    EXPECT_FALSE(ParseCopy(bytes).has_value()) << c.What;
  }

  // A base path whose terminating zero lies outside the link information (it runs into the
  // string data) is refused instead of being read across.
  LinkBuilder open;
  ByteVector bytes = open.Build();
  bytes.pop_back();  // the suffix's zero, the last byte of the link information
  bytes.pop_back();  // ... the base path's zero
  SetU32(bytes, open.InfoAt, static_cast<uint32_t>(bytes.size() - open.InfoAt));
  SetU32(bytes, open.InfoAt + 0x18, 0);  // no suffix
  bytes.push_back('A');                  // bytes after the link information that are not the path's
  bytes.push_back(0);
  EXPECT_FALSE(ParseCopy(bytes).has_value());
}

TEST(ShellLinkTest, MutatedLinksNeverReadOutsideTheirBytes) {
  LinkBuilder link;
  link.IdList = true;
  link.UnicodeInfo = true;
  link.Name = u"name";
  link.RelativePath = u"..\\rel";
  const ByteVector good = link.Build();
  std::mt19937 random(20261212);
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    ByteVector bytes = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    if (ParseCopy(bytes).has_value()) ++parsed;
  }
  // Changes in the unused header fields leave links that still read.
  EXPECT_GT(parsed, 0);
}

TEST(ShellLinkTest, StoredPathsInThisSystemsForm) {
  struct Case {
    std::string Stored;
    bool Relative;
    std::string Local;
  };
  const std::vector<Case> cases = {
      {"Z:\\music\\rock", false, "/music/rock"},
      {"z:/music/./rock/", false, "/music/rock/"},
      {"Z:\\", false, "/"},
      {"/home/me/music", false, "/home/me/music"},
      {"C:\\Music", false, ""},
      {"\\\\server\\share\\music", false, ""},
      {"", false, ""},
      {"..\\music\\rock", true, "/links/music/rock"},
      {".\\jazz", true, "/links/here/jazz"},
      {"C:\\Music", true, ""},
      {"\\abs", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellLinkPathToLocal(c.Stored, c.Relative, "/links/here"), c.Local) << c.Stored;
}

TEST(ShellLinkTest, ShortcutExtensionIsExact) {
  EXPECT_TRUE(HasShortcutExtension("/a/b/music.lnk"));
  EXPECT_TRUE(HasShortcutExtension("music.lnk"));
  EXPECT_FALSE(HasShortcutExtension("/a/b/MUSIC.LNK"));
  EXPECT_FALSE(HasShortcutExtension("/a/b/music.Lnk"));
  EXPECT_FALSE(HasShortcutExtension("/a/b/music.lnk.mp3"));
  EXPECT_FALSE(HasShortcutExtension("/a/b.lnk/music"));
  EXPECT_FALSE(HasShortcutExtension("/a/b/lnk"));
}

class ShortcutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    fRoot = fs::temp_directory_path() / ("tunesorter-shortcut-" + std::to_string(random()));
    fs::create_directories(fRoot / "music" / "rock");
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(fRoot, error);
  }
  std::string Write(const std::string& AName, const ByteVector& ABytes) {
    const fs::path path = fRoot / AName;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(ABytes.data()),
               static_cast<std::streamsize>(ABytes.size()));
    return path.string();
  }
  fs::path fRoot;
};

TEST_F(ShortcutFileTest, ResolvesTheTargetOfAShortcutFile) {
  LinkBuilder absolute;
  absolute.UnicodeInfo = true;
  const std::string wine = "Z:" + (fRoot / "music" / "rock").string();
  absolute.BasePath = wine;
  absolute.BasePathW = std::u16string(wine.begin(), wine.end());
  EXPECT_EQ(ResolveShortcut(Write("abs.lnk", absolute.Build())), (fRoot / "music/rock").string());

  LinkBuilder relative;
  relative.LinkInfo = false;
  relative.RelativePath = u".\\music\\rock";
  EXPECT_EQ(ResolveShortcut(Write("rel.lnk", relative.Build())), (fRoot / "music/rock").string());

  // A drive that names nothing here, a file that is no link, a missing file, a folder.
  LinkBuilder elsewhere;
  elsewhere.BasePath = "C:\\Music";
  EXPECT_EQ(ResolveShortcut(Write("c.lnk", elsewhere.Build())), "");
  EXPECT_EQ(ResolveShortcut(Write("text.lnk", ByteVector(200, 'x'))), "");
  EXPECT_EQ(ResolveShortcut((fRoot / "missing.lnk").string()), "");
  fs::create_directories(fRoot / "folder.lnk");
  EXPECT_EQ(ResolveShortcut((fRoot / "folder.lnk").string()), "");
  EXPECT_EQ(ResolveShortcut(""), "");
}

TEST_F(ShortcutFileTest, SymbolicLinksResolveToTheirFinalTarget) {
  const fs::path folder = fRoot / "music" / "rock";
  fs::create_directory_symlink(folder, fRoot / "first");
  fs::create_symlink(fRoot / "first", fRoot / "second");
  fs::create_symlink(fRoot / "nowhere", fRoot / "dangling");
  EXPECT_EQ(ResolveSymbolicLink((fRoot / "second").string()), fs::canonical(folder).string());
  EXPECT_EQ(ResolveSymbolicLink((fRoot / "first").string()), fs::canonical(folder).string());
  EXPECT_EQ(ResolveSymbolicLink(folder.string()), folder.string());
  EXPECT_EQ(ResolveSymbolicLink((fRoot / "dangling").string()), (fRoot / "dangling").string());
  EXPECT_EQ(ResolveSymbolicLink(""), "");
}

}  // namespace
}  // namespace tunesorter
