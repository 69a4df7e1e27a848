#pragma once
// TProcessingCommand: one command queued in a command listener.

#include <functional>

#include "framework/ConstArray.h"

namespace tunesorter {

// The receiver of a command: the opaque procedure reference and the parameters.
using TCommandReceiver = std::function<void(void* AProcedureReference, const TConstArray& AParams)>;

struct TProcessingCommand {
  TCommandReceiver fReceiver;
  void* fProcedure = nullptr;
  TConstArray fParameters;
  bool fSyncMode = false;  // true = the receiver runs on the main thread
};

}  // namespace tunesorter
