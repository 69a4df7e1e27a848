#pragma once
// The program's entries in the file manager's "Open with" menus of folders and of the supported
// audio files: one freedesktop desktop entry per entry, in the user's applications folder
// ($XDG_DATA_HOME/applications/, default ~/.local/share/applications/).
//
//   Tunesorter-folder.desktop   MimeType=inode/directory;
//   Tunesorter-mp3.desktop      MimeType=audio/mpeg;
//   Tunesorter-wma.desktop      MimeType=audio/x-ms-wma;
//   Tunesorter-wav.desktop      MimeType=audio/x-wav;audio/wav;
//   Tunesorter-flac.desktop     MimeType=audio/flac;audio/x-flac;
//
// Each starts the executable with the chosen file or folder as its argument ("Exec=<program>
// %f"); NoDisplay keeps them out of the application menus, so they appear only under "Open
// with". An entry exists when its file exists: adding never rewrites an existing file (even when
// the program has moved), deleting removes only the files that are there.
//
// Threading: main thread (failures are shown in message boxes).

#include <string>
#include <vector>

namespace tunesorter {

struct TShellEntry {
  std::string FileName;  // e.g. "Tunesorter-mp3.desktop"
  std::string MimeTypes;  // the MimeType value, each type ended by ";"
};

// The entries in the order they are added and deleted: the folder entry, then one per
// supported extension in the order of SupportedExtensions.
const std::vector<TShellEntry>& ShellEntries();

// The folder that holds the entries, with a trailing "/" (empty when no home is known).
std::string ShellEntriesFolder();

// Whether the entries can be added and deleted (the folder can be written or made): the
// condition for offering the two menu items.
bool CanChangeShellEntries();

// AExecutable as one argument of an Exec key, with the desktop entry's escaping applied: quoted
// when it holds a reserved character, '"', '`', '$' and '\' escaped inside the quotes, every
// '\' then doubled for the string value, every '%' written "%%".
std::string DesktopExecArgument(const std::string& AExecutable);

// The text of the desktop entry AEntry that starts AExecutable.
std::string DesktopEntryText(const TShellEntry& AEntry, const std::string& AExecutable);

// Adds each entry that does not exist in AFolder (created when missing) for AExecutable. A
// failure shows "Attention! Can not add regirsty key: " and the entry's path and goes on with
// the next entry.
void AddContextMenuKeys(const std::string& AFolder, const std::string& AExecutable);
// Deletes each entry that exists in AFolder. A failure shows "Attention! Can not delete
// registry key: " and the entry's path and goes on with the next entry.
void DeleteContextMenuKeys(const std::string& AFolder);

// The same for ShellEntriesFolder() and the running executable.
void AddContextMenuKeys();
void DeleteContextMenuKeys();

}  // namespace tunesorter
