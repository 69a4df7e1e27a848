#include "system/UpdateLeftovers.h"

#include <filesystem>
#include <system_error>

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

namespace tunesorter {

void RemoveUpdateLeftovers() {
  const std::filesystem::path folder = ProgramFolder() + "Update";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind)) continue;
    std::error_code removed;
    if (!std::filesystem::remove(it->path(), removed) || removed) {
      ShowMessage("Can not delete file: " + it->path().string());
    }
  }
}

}  // namespace tunesorter
