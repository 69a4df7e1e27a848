#pragma once
// Sets an environment variable for the life of the object and gives the old value back.

#include <cstdlib>
#include <optional>
#include <string>

namespace tunesorter::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* AName, const std::string& AValue) : fName(AName) {
    if (const char* old = std::getenv(AName)) fOld = old;
    setenv(AName, AValue.c_str(), 1);
  }
  ~ScopedEnv() {
    if (fOld)
      setenv(fName, fOld->c_str(), 1);
    else
      unsetenv(fName);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* fName;
  std::optional<std::string> fOld;
};

}  // namespace tunesorter::test
