/*
 * Finds the program's folders on Linux from the /proc/self/exe link, falling back to the current
 * directory. The settings folder is the program folder when it is writable, otherwise a per-user
 * configuration folder that is created on demand.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tunesorter {

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  std::string folder =
      error ? std::filesystem::current_path(error).string() : exe.parent_path().string();
  // Callers append file names directly, so a trailing '/' is ensured: "/opt/ts" becomes
  // "/opt/ts/", "/" stays as it is, and an empty result becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.string();
}

std::string SettingsFolder() {
  const std::string program = ProgramFolder();
  if (access(program.c_str(), W_OK) == 0) return program;
  std::filesystem::path base;
  // Only an absolute XDG_CONFIG_HOME is used. A relative or empty value falls through to HOME, and
  // with neither set the folder goes under /tmp.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = "/tmp";
  }
  const std::filesystem::path folder = base / "Tunesorter";
  std::error_code error;
  // A failure to create the folder is ignored, and the path is returned anyway.
  std::filesystem::create_directories(folder, error);
  return folder.string() + "/";
}

std::string AbsolutePath(const std::string& APath) {
  if (APath.empty() || APath.front() == '/') return APath;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(APath, error);
  return error ? APath : absolute.lexically_normal().string();
}

}  // namespace tunesorter
