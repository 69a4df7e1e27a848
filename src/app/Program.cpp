#include "app/Program.h"

#include <cstdlib>

#include "app/AppState.h"
#include "app/CommandTable.h"
#include "app/MemoryFile.h"
#include "platform/ProgramFolder.h"

namespace tunesorter {

std::string MemoryFileName() {
  const char* name = std::getenv("TUNESORTER_SHM_NAME");
  return name && *name ? std::string(name) : std::string(kMemoryFileName);
}

std::string NormalizeArgument(const std::string& AArgument) {
  if (AArgument.empty() || AArgument == kUninstallSwitch) return AArgument;
  return AbsolutePath(AArgument);
}

bool HandOverToRunningInstance(const std::string& AArgument) {
  TMemoryFile memoryFile(MemoryFileName());
  if (!memoryFile.ExistsMemoryFile()) return false;
  if (AArgument.empty()) return true;
  const int code = AArgument == kUninstallSwitch ? cmUninstall : cmHandOver;
  try {
    memoryFile.OpenMemoryFile();
    memoryFile.WireToMemoryFile(MakeCommandMessage(code, AArgument));
    memoryFile.CloseMemoryFile();
  } catch (const TExceptionContainer&) {
    // The running instance went away meanwhile: there is nobody to hand the argument to.
  }
  return true;
}

}  // namespace tunesorter
