// The tray side of play control (the "Play"/"Pause" items) and the shut-down check of the
// play-control workers. Kept apart from the mount pipeline: the play-state change needs these
// and nothing of the sorting.
#include <mutex>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"
#include "playback/PlayControl.h"
#include "playback/RefreshTitleThread.h"
#include "playback/SetStateThread.h"

namespace tunesorter {

namespace {

constexpr const char* kUnitName = "PlayControlUnit";

std::mutex gIconMenuLock;
TControlFunctions::TIconMenuItems gIconMenuItems;
std::function<void(const TControlFunctions::TIconMenuItems&)> gIconMenuHandler;

}  // namespace

namespace TControlFunctions {

void IconMenuChange(TPlayState APlayState) {
  TIconMenuItems items;
  items.bPlayVisible = APlayState != psPlay;
  items.bPauseVisible = APlayState == psPlay;
  std::function<void(const TIconMenuItems&)> handler;
  {
    std::lock_guard lock(gIconMenuLock);
    gIconMenuItems = items;
    handler = gIconMenuHandler;
  }
  if (handler) MainThread::Synchronize([&handler, items] { handler(items); });
}

TIconMenuItems IconMenuItems() {
  std::lock_guard lock(gIconMenuLock);
  return gIconMenuItems;
}

void SetIconMenuHandler(std::function<void(const TIconMenuItems&)> AHandler) {
  std::lock_guard lock(gIconMenuLock);
  gIconMenuHandler = std::move(AHandler);
}

void CheckThreadsFree() {
  if (TSetStateThread::Current() != nullptr)
    RaiseAssertion("TSetStateThread not destroyed", kUnitName);
  if (TRefreshTitleThread::Current() != nullptr)
    RaiseAssertion("TRefreshTitleThread not destroyed", kUnitName);
}

}  // namespace TControlFunctions

}  // namespace tunesorter
