#pragma once
// TLogMessage: one line queued for the logger's writer.

#include <cstdint>
#include <string>

namespace tunesorter {

struct TLogMessage {
  std::string sMessage;
  // 0 = ordinary message ("MG" file), 1 = error ("ER" file); others are queued and discarded.
  uint8_t btType = 0;
};

}  // namespace tunesorter
