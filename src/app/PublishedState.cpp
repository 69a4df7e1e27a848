#include "app/PublishedState.h"

#include <mutex>

#include "app/AppState.h"

namespace tunesorter {

namespace {

std::mutex gLock;  // guards gPublished
TPublishedState gPublished;

}  // namespace

void PublishPlayerState() {
  std::lock_guard lock(gLock);
  // Assigned in place: the string keeps its buffer when the next name fits.
  gPublished.sComposition = AppState.sComposition;
  gPublished.sgVolume = AppState.sgVolume;
}

TPublishedState ReadPublishedState() {
  std::lock_guard lock(gLock);
  return gPublished;
}

}  // namespace tunesorter
