#include "system/UpdateLeftovers.h"

#include <filesystem>
#include <system_error>

#include "collection/PlayList.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

namespace tunesorter {

std::string UpdateFolder() {
  return ProgramFolder() + "Update";
}

void RemoveUpdateLeftovers(const std::string& AFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(AFolder, error)) return;
  // Every file at any depth that is not in use; links are removed, never followed.
  TarFileName files;
  ScanFolder(AFolder, "", files);
  for (const std::string& file : files) {
    std::error_code removed;
    if (!std::filesystem::remove(file, removed) || removed) ShowMessage("Can not delete file: " + file);
  }
}

}  // namespace tunesorter
