#include "playback/MountQueue.h"

#include <cassert>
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

void TMountQueue::Enter(TTicket ATicket) {
  assert(!MainThread::IsMainThread());
  std::unique_lock lock(gLock);
  gTurnChanged.wait(lock, [ATicket] { return !gHeld && gServing == ATicket; });
  gHeld = true;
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
