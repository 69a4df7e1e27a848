#pragma once
// A shared library loaded at run time (dlopen) and the procedures it exports.

#include <string>

namespace tunesorter {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // The library is never unloaded: it goes away with the process (its threads may still run
  // code of it while the process ends).
  ~DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library at the full path APath, resolving every symbol now. False when it is
  // missing or cannot be loaded; Error() tells why.
  bool Load(const std::string& APath);
  bool IsLoaded() const { return fHandle != nullptr; }
  // The address of the exported symbol AName; none when it is not loaded or has no such export.
  void* Symbol(const std::string& AName) const;
  const std::string& Error() const { return fError; }

 private:
  void* fHandle = nullptr;
  std::string fError;
};

}  // namespace tunesorter
