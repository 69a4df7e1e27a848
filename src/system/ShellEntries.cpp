/*
 * Writes and removes the program's desktop entry files in the user's applications folder.
 * ShellEntriesFolder derives the folder from DataHomeFolder. DesktopEntryText builds each file's
 * text, and DesktopExecArgument escapes the executable path inside it. AddEntry writes a file
 * atomically only when nothing of that name exists. The add and delete loops report each failure
 * in a message box and go on, and the parameterless forms do nothing when no folder is known.
 */
#include "system/ShellEntries.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/UserFolders.h"

namespace tunesorter {

namespace {

constexpr const char* kAddFailed = "Attention! Can not add regirsty key: ";
constexpr const char* kDeleteFailed = "Attention! Can not delete registry key: ";

// The characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool Exists(const std::string& APath) {
  std::error_code error;
  // symlink_status makes a dangling link count as present; a failed lookup counts as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(APath, error));
}

bool AddEntry(const TShellEntry& AEntry, const std::string& AFolder,
              const std::string& AExecutable) {
  const std::string path = AFolder + AEntry.FileName;
  // An existing entry counts as success and is left untouched.
  if (Exists(path)) return true;
  std::error_code error;
  std::filesystem::create_directories(AFolder, error);
  // The folder is created first; if that fails, the write is skipped and false is returned.
  return !error && WriteFileAtomically(path, DesktopEntryText(AEntry, AExecutable));
}

std::string WithSlash(std::string AFolder) {
  // Appends '/' only when it is missing, so "x" and "x/" give the same folder; an empty string
  // stays empty.
  if (!AFolder.empty() && AFolder.back() != '/') AFolder += '/';
  return AFolder;
}

}  // namespace

const std::vector<TShellEntry>& ShellEntries() {
  static const std::vector<TShellEntry> entries = {
      {"Tunesorter-folder.desktop", "inode/directory;"},
      {"Tunesorter-mp3.desktop", "audio/mpeg;"},
      {"Tunesorter-wma.desktop", "audio/x-ms-wma;"},
      {"Tunesorter-wav.desktop", "audio/x-wav;audio/wav;"},
      {"Tunesorter-flac.desktop", "audio/flac;audio/x-flac;"},
  };
  return entries;
}

std::string ShellEntriesFolder() {
  const std::string data = DataHomeFolder();
  return data.empty() ? std::string() : WithSlash(data) + "applications/";
}

bool CanChangeShellEntries() {
  return CanCreateFilesIn(ShellEntriesFolder());
}

std::string DesktopExecArgument(const std::string& AExecutable) {
  std::string argument;
  // Quotes are added only when a reserved character occurs; a path without one passes as it is.
  if (AExecutable.find_first_of(kReserved) == std::string::npos) {
    argument = AExecutable;
  } else {
    argument = "\"";
    for (const char c : AExecutable) {
      // Inside the double quotes these four characters get a backslash, so the path a"b becomes
      // "a\"b".
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  // The value is a string of the entry, whose own escapes come on top; '%' starts a field code.
  std::string value;
  // The second pass applies the string escapes of the entry on top, doubling the backslash added
  // above. "a\"b" is written "a\\"b", and 50% becomes 50%%.
  for (const char c : argument) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '%') {
      value += "%%";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\t') {
      value += "\\t";
    } else {
      value += c;
    }
  }
  return value;
}

std::string DesktopEntryText(const TShellEntry& AEntry, const std::string& AExecutable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.4\n"
         "Name=Tunesorter\n"
         "Comment=Play and sort music\n"
         "Exec=" +
         DesktopExecArgument(AExecutable) +
         " %f\n"
         "MimeType=" +
         AEntry.MimeTypes +
         "\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

void AddContextMenuKeys(const std::string& AFolder, const std::string& AExecutable) {
  const std::string folder = WithSlash(AFolder);
  for (const TShellEntry& entry : ShellEntries()) {
    // A failed entry is reported with its full path, and the loop goes on with the rest.
    if (!AddEntry(entry, folder, AExecutable)) ShowMessage(kAddFailed + folder + entry.FileName);
  }
}

void DeleteContextMenuKeys(const std::string& AFolder) {
  const std::string folder = WithSlash(AFolder);
  for (const TShellEntry& entry : ShellEntries()) {
    const std::string path = folder + entry.FileName;
    if (!Exists(path)) continue;
    std::error_code error;
    // remove returns false without an error when the file has vanished meanwhile; both that case
    // and an error are reported.
    if (!std::filesystem::remove(path, error) || error) ShowMessage(kDeleteFailed + path);
  }
}

void AddContextMenuKeys() {
  const std::string folder = ShellEntriesFolder();
  // Without a known data home nothing is written and nothing is shown.
  if (folder.empty()) return;
  AddContextMenuKeys(folder, ExecutablePath());
}

void DeleteContextMenuKeys() {
  const std::string folder = ShellEntriesFolder();
  if (!folder.empty()) DeleteContextMenuKeys(folder);
}

}  // namespace tunesorter
