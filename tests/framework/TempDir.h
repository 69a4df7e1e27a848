#pragma once
// A temporary folder for one test, removed with its contents at the end.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace tunesorter::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    fPath = std::filesystem::temp_directory_path() /
            ("tunesorter-fw-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(fPath);
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(fPath, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return fPath; }
  // The folder as a text ending with "/".
  std::string Root() const { return fPath.string() + "/"; }

 private:
  std::filesystem::path fPath;
};

inline std::string ReadFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tunesorter::testing
