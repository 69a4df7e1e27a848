#pragma once
// Shortcuts: files of the Windows shell-link binary format (".lnk") and symbolic links.
//
// A dropped shortcut stands for its target. The shell-link reader takes the bytes of an
// untrusted file: every offset and length is checked against the bytes at hand before it is
// used, so that truncated or lying structures give "no target" and never a read outside them.
//
// Path forms: a target written on this system ("/music/x") is used as it is; a Windows drive
// path on "Z:" (the drive that maps the root of this file system) becomes the absolute path
// below "/"; any other drive or a network path names nothing here and gives "no target". A
// relative path stored in the link is taken from the folder of the link.
//
// Thread-safe: plain functions on their arguments and the file system.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tunesorter {

// What a shell link names, as stored in it (UTF-8; a code-page string is read as Latin-1).
struct TShellLinkTarget {
  // The link information's local base path followed by its common path suffix; empty when the
  // link has none (or says to ignore its link information).
  std::string LocalPath;
  // The relative path of the link's string data; empty when it has none.
  std::string RelativePath;
};

// Reads a shell link from ASize bytes at AData. Empty when the bytes are not a shell link (too
// short, wrong header size or class identifier) or a structure that must be read lies outside
// them.
std::optional<TShellLinkTarget> ParseShellLink(const uint8_t* AData, std::size_t ASize);

// A stored path in the form of this system: see the header comment. Empty when it names
// nothing here. ALinkFolder is the folder a relative path is taken from.
std::string ShellLinkPathToLocal(const std::string& AStoredPath, bool ARelative,
                                 const std::string& ALinkFolder);

// The target path of the shortcut file AFileName: the local path of the link, otherwise its
// relative path taken from the link's folder. Empty when the file does not exist, is not a
// regular file, is not a shell link, or names no target on this system. The target itself
// need not exist.
std::string ResolveShortcut(const std::string& AFileName);

// The final target of the symbolic link APath (absolute, every link on the way followed);
// APath unchanged when it is not a symbolic link or its target cannot be resolved.
std::string ResolveSymbolicLink(const std::string& APath);

// Whether AFileName ends with ".lnk", exactly (a name in capitals is not a shortcut here).
bool HasShortcutExtension(const std::string& AFileName);

}  // namespace tunesorter
