/*
 * Builds and posts command messages: the mailbox name comes from the environment or the default,
 * each message gets a stamp with microseconds, and posting maps the region by name, writes, then
 * optionally waits and checks that the name still refers to it.
 */
#include "platform/MailboxMessage.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/SharedMemory.h"

namespace tunesorter {

std::string MailboxName() {
  const char* name = std::getenv("TUNESORTER_SHM_NAME");
  // An empty variable counts as unset.
  return name && *name ? std::string(name) : std::string(kMailboxName);
}

std::string MakeCommandMessage(int ACode, const std::string& AArgument) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[128];
  if (std::strftime(stamp, sizeof stamp, "%x %X", &local) == 0) stamp[0] = 0;
  char micros[24];
  // Nanoseconds become six digits of microseconds, e.g. 123456789 ns gives ".123456".
  std::snprintf(micros, sizeof micros, ".%06d", static_cast<int>(now.tv_nsec / 1000));
  return std::string(stamp) + micros + "; " + std::to_string(ACode) + "; " + AArgument;
}

bool PostCommandMessage(const std::string& AName, const std::string& AMessage,
                        std::chrono::milliseconds AReplacedWatch) {
  SharedMemory region;
  if (!region.Open(AName) || !region.Map()) return false;
  region.WriteText(AMessage);
  if (AReplacedWatch.count() > 0) std::this_thread::sleep_for(AReplacedWatch);
  return region.IsCurrent();
}

}  // namespace tunesorter
