#include "platform/MailboxMessage.h"

#include <cstdio>
#include <ctime>

namespace tunesorter {

std::string MakeCommandMessage(int ACode, const std::string& AArgument) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[128];
  if (std::strftime(stamp, sizeof stamp, "%x %X", &local) == 0) stamp[0] = 0;
  char micros[24];
  std::snprintf(micros, sizeof micros, ".%06d", static_cast<int>(now.tv_nsec / 1000));
  return std::string(stamp) + micros + "; " + std::to_string(ACode) + "; " + AArgument;
}

}  // namespace tunesorter
