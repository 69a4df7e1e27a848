#pragma once
// TTriggerRecord: one flag of a base thread's trigger array.

#include <cstdint>

namespace tunesorter {

struct TTriggerRecord {
  uint8_t ActiveStatus = 0;       // 1 = active
  double LastTimeActivare = 0.0;  // date-time of the last activation
};

}  // namespace tunesorter
