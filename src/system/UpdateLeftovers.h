#pragma once
// What a self-update leaves behind in the program folder.

#include <string>

namespace tunesorter {

// The folder "Update" beside the program, where the setup archive is unpacked (no trailing
// "/").
std::string UpdateFolder();

// Deletes every file below AFolder (default: UpdateFolder()), in its subfolders too, when the
// folder exists; files in use are left alone, and the folders stay. Each file that cannot be
// deleted is reported ("Can not delete file: " and its path) and the rest are deleted all the
// same. Main thread (the report is a message box).
void RemoveUpdateLeftovers(const std::string& AFolder = UpdateFolder());

}  // namespace tunesorter
