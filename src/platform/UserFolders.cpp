#include "platform/UserFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tunesorter {

std::string DataHomeFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return (std::filesystem::path(home) / ".local" / "share").string();
  return {};
}

bool CanCreateFilesIn(const std::string& AFolder) {
  if (AFolder.empty()) return false;
  std::filesystem::path folder(AFolder);
  std::error_code error;
  // The first part of the path that exists decides: a missing folder is made below it.
  while (!std::filesystem::exists(folder, error)) {
    if (!folder.has_relative_path()) return false;
    folder = folder.parent_path();
  }
  return std::filesystem::is_directory(folder, error) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace tunesorter
