#pragma once

#include <mutex>

namespace tunesorter {

// A lock for calls that wait for the main thread while they hold it: taken on the main thread
// it keeps serving the main thread's synchronised and queued calls until it is free, so a
// worker that holds it and waits for the main thread always finishes. Recursive: a call
// served during such a wait may take it again on the main thread.
class TSerialCallLock {
 public:
  void lock();
  void unlock();

 private:
  std::recursive_mutex fMutex;
};

}  // namespace tunesorter
