#include "app/Program.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/AppState.h"
#include "app/CommandTable.h"
#include "app/MemoryFile.h"
#include "platform/MailboxMessage.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedMemory.h"

namespace tunesorter {

std::string MemoryFileName() {
  return MailboxName();
}

std::string NormalizeArgument(const std::string& AArgument) {
  if (AArgument.empty() || AArgument == kUninstallSwitch) return AArgument;
  return AbsolutePath(AArgument);
}

namespace {

std::unique_ptr<TMemoryFile>& Claimed() {
  static std::unique_ptr<TMemoryFile> claimed;
  return claimed;
}

constexpr int kClaimAttempts = 4;
// How long a loser waits for the winner to open its mailbox (the winner's start-up until its
// parameter catcher), and how long after writing it checks that the region was not replaced.
constexpr auto kHandOverWait = std::chrono::seconds(60);
constexpr auto kReplacedWatch = std::chrono::milliseconds(20);
constexpr auto kHandOverStep = std::chrono::milliseconds(10);

}  // namespace

bool HandOver(const std::string& AFileName, const std::string& AArgument) {
  if (AArgument.empty()) return true;
  const int code = AArgument == kUninstallSwitch ? cmUninstall : cmHandOver;
  const std::string message = MakeCommandMessage(code, AArgument);
  const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!SharedMemory::IsHeld(AFileName)) return false;
    // The holder opens the region for messages once its catcher is there. A creator replaces a
    // killed holder's region right after taking its lock: a message written into the old one in
    // that moment is written again into the new one.
    if (PostCommandMessage(AFileName, message, kReplacedWatch)) return true;
    std::this_thread::sleep_for(kHandOverStep);
  }
  return true;  // the holder never opened its mailbox: nobody to hand the argument to
}

TInstanceClaim ClaimInstance(const std::string& AArgument) {
  const std::string name = MemoryFileName();
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    auto memoryFile = std::make_unique<TMemoryFile>(name);
    try {
      memoryFile->ClaimMemoryFile();
      Claimed() = std::move(memoryFile);
      return TInstanceClaim::icFirst;
    } catch (const TExceptionContainer&) {
      // Held by a live instance (possibly one that won a moment ago), or not usable.
    }
    // A holder that ended before it heard us: try to become the instance again.
    if (SharedMemory::IsHeld(name) && HandOver(name, AArgument)) return TInstanceClaim::icHandedOver;
  }
  return TInstanceClaim::icUnusable;
}

std::unique_ptr<TMemoryFile> TakeClaimedMemoryFile(const std::string& AFileName) {
  if (!Claimed() || Claimed()->GetFileName() != AFileName) return nullptr;
  return std::move(Claimed());
}

}  // namespace tunesorter
