#pragma once
// The application's exception classes.
//
// Exception is the class that the framework's error texts travel in and that a worker's
// failure is forwarded as. EAssertionFailed marks a programming error detected at run time:
// it carries the fixed message text and the name of the unit that raised it.

#include <stdexcept>
#include <string>

namespace tunesorter {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(const std::string& AMessage, std::string AUnitName)
      : Exception(AMessage), fUnitName(std::move(AUnitName)) {}
  // The message text exactly as raised (the same as what()).
  std::string Message() const { return what(); }
  const std::string& UnitName() const { return fUnitName; }

 private:
  std::string fUnitName;
};

// Raises EAssertionFailed with AMessage, naming AUnitName as its source.
[[noreturn]] inline void RaiseAssertion(const std::string& AMessage, const std::string& AUnitName) {
  throw EAssertionFailed(AMessage, AUnitName);
}

// Raises Exception with AMessage when ACondition is false.
inline void Check(bool ACondition, const std::string& AMessage) {
  if (!ACondition) throw Exception(AMessage);
}

}  // namespace tunesorter
