#pragma once
// What a self-update leaves behind in the program folder.

namespace tunesorter {

// Deletes every file of the folder "Update" beside the program, when it exists. Each file
// that cannot be deleted is reported ("Can not delete file: " and its path) and the rest are
// deleted all the same. Main thread (the report is a message box).
void RemoveUpdateLeftovers();

}  // namespace tunesorter
