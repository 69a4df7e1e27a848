#include "playback/MountQueue.h"

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "platform/MainThread.h"

namespace tunesorter {

namespace {

std::mutex gLock;
std::condition_variable gTurnChanged;
TMountQueue::TTicket gNext = 0;     // the place the next Reserve hands out
TMountQueue::TTicket gServing = 0;  // the place whose turn it is (held or awaited)
bool gHeld = false;
std::set<TMountQueue::TTicket> gAbandoned;
// How often a waiter with a cancel test looks at it.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);

// Caller holds gLock. Moves the turn past the places that will never come.
void SkipAbandoned() {
  while (gAbandoned.erase(gServing) > 0) ++gServing;
}

}  // namespace

TMountQueue::TTicket TMountQueue::Reserve() {
  std::lock_guard lock(gLock);
  return gNext++;
}

bool TMountQueue::TryEnterNow() {
  std::lock_guard lock(gLock);
  if (gHeld || gServing != gNext) return false;
  ++gNext;
  gHeld = true;
  return true;
}

bool TMountQueue::Enter(TTicket ATicket, const std::function<bool()>& ACancelled) {
  assert(!MainThread::IsMainThread());
  std::unique_lock lock(gLock);
  const auto myTurn = [ATicket] { return !gHeld && gServing == ATicket; };
  if (!ACancelled) {
    gTurnChanged.wait(lock, myTurn);
  } else {
    while (!myTurn() && !ACancelled()) gTurnChanged.wait_for(lock, kCancelPoll);
    if (ACancelled()) {
      // Given up: the place is skipped like one that never came.
      gAbandoned.insert(ATicket);
      if (!gHeld) SkipAbandoned();
      lock.unlock();
      gTurnChanged.notify_all();
      MainThread::NotifyWake();
      return false;
    }
  }
  gHeld = true;
  return true;
}

void TMountQueue::Leave() {
  {
    std::lock_guard lock(gLock);
    assert(gHeld);
    gHeld = false;
    ++gServing;
    SkipAbandoned();
  }
  gTurnChanged.notify_all();
  MainThread::NotifyWake();  // a main thread waiting for the line to empty looks again
}

void TMountQueue::Abandon(TTicket ATicket) {
  {
    std::lock_guard lock(gLock);
    gAbandoned.insert(ATicket);
    if (!gHeld) SkipAbandoned();
  }
  gTurnChanged.notify_all();
  MainThread::NotifyWake();
}

bool TMountQueue::Idle() {
  std::lock_guard lock(gLock);
  return !gHeld && gServing == gNext;
}

}  // namespace tunesorter
