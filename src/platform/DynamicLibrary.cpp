/*
 * Wraps dlopen and dlsym, keeping dlerror's text from a failed load.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace tunesorter {

bool DynamicLibrary::Load(const std::string& APath) {
  fHandle = dlopen(APath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!fHandle) {
    const char* error = dlerror();
    // dlerror may return null; a message naming the path is used then.
    fError = error ? error : "cannot load " + APath;
  }
  return fHandle != nullptr;
}

void* DynamicLibrary::Symbol(const std::string& AName) const {
  if (!fHandle) return nullptr;
  // Clears any stale dlerror state before the lookup.
  dlerror();
  return dlsym(fHandle, AName.c_str());
}

}  // namespace tunesorter
