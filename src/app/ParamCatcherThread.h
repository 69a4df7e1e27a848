#pragma once
// The thread that receives commands through the shared memory mailbox.
//
// It takes over the region the program entry claimed (ClaimInstance), or creates it (unless a
// live instance holds it), then polls it every 10 ms and hands
// each new message to DispatchCommand on its own thread. A message is acted on once: it is
// compared with the previous read, so a second identical message counts only if something
// else was read in between.

#include <atomic>
#include <memory>
#include <string>

#include "app/MemoryFile.h"
#include "platform/Thread.h"

namespace tunesorter {

class TParamCatcherThread final : public Thread {
 public:
  static constexpr int kPollMilliseconds = 10;

  // Creates the region and starts polling at once (use Thread::New). A failed creation is not
  // raised: GetMemoryFileCreationResult reports it and the thread ends without polling.
  explicit TParamCatcherThread(const std::string& AFileName);
  // Stops and joins the thread, then frees the region (the name is released).
  ~TParamCatcherThread() override;

  bool GetMemoryFileCreationResult() const { return fMemoryFileCreationResult; }
  bool GetIsStarted() const { return fIsStarted; }

 protected:
  void Execute() override;

 private:
  // What the poll compares a read with.
  struct TPollState {
    SharedMemory::Bytes Bytes;
    SharedMemory::Bytes Again;
    SharedMemory::Bytes LastBytes;
    std::string LastText;
  };
  void Poll(TPollState& AState);

  std::unique_ptr<TMemoryFile> fMemoryFile;
  std::string fFileName;
  bool fMemoryFileCreationResult = false;
  std::atomic<bool> fIsStarted{false};
};

// The ParamCatcher of the running instance, owned here. Main thread only.
// Start-up: creates it for the region AFileName and starts it; false when the region could not
// be created (the thread then ends without polling). Does nothing but answer when it exists.
bool StartParamCatcher(const std::string& AFileName);
// Shutdown: stops it, waits for it and frees it, which releases the region; nothing when there
// is none.
void StopParamCatcher();

}  // namespace tunesorter
