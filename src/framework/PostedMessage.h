#pragma once
// TPostedMessage: one message queued in a message listener.

#include <cstdint>
#include <functional>

#include "framework/ConstArray.h"

namespace tunesorter {

// The receiver of a posted message: its identifier's low 8 bits and its parameters.
using TReceiver = std::function<void(uint8_t btMessageId, const TConstArray& arrParams)>;

struct TPostedMessage {
  uint32_t fMessageId = 0;
  TReceiver fReceiver;
  TConstArray fParameters;
  bool fSyncMode = false;  // true = the receiver runs on the main thread
};

}  // namespace tunesorter
