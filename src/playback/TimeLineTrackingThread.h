#pragma once
// TTimeLineTrackingThread: the tracker of one window's time line. While a composition plays it
// moves the window's time-line caret (on whole pixels) and sets its elapsed-time label: it
// reads the position when what the line shows is next due to change, at least every 100 ms and
// at most every second, and queues an update only when the caret's pixel or the label's
// seconds changed. While a winding direction is set it moves the position one second of media
// every 10 ms. While nothing plays it looks once a second; a play, a seek, a winding request,
// a hold request and the end wake it at once.
//
// Threading: the body runs on the tracker's own thread and reads the composition through its
// lock; every change to a control is queued to the main thread, and none is queued while a
// hold is requested, so a held tracker leaves no caret update behind once the hold wait has
// returned on the main thread. SetRewindDirection and the properties may be called from any
// thread. Hold, release and stop follow TBaseThread: one controlling thread at a time.
//
// The two references MainTimeLineTracker and PlayListTimeLineTracker are written on the main
// thread (create and stop), where trackers are also freed. Other threads use a tracker only
// through WakeTimeLineTrackers and the TControlFunctions that find it themselves (HoldTrackers,
// UnHoldTrackers, MountTrackersRewindDirection): these keep it from being freed meanwhile.

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/BaseThread.h"
#include "platform/Sync.h"

namespace tunesorter {

namespace ui {
class Control;
class Form;
}  // namespace ui

class TComposition;

class TTimeLineTrackingThread final : public TBaseThread {
 public:
  static constexpr uint8_t kRewindNone = 0;
  static constexpr uint8_t kRewindBackward = 1;
  static constexpr uint8_t kRewindForward = 2;
  static constexpr uint8_t kPlayingSleepMs = 100;
  static constexpr uint8_t kWindingSleepMs = 10;
  static constexpr int kLongestSleepMs = 1000;

  static constexpr const char* kMainThreadName = "MainTimeLineTrackingThread";
  static constexpr const char* kPlayListThreadName = "PlayListTimeLineTrackingThread";

  // Create with Thread::New (it starts at once). With no AParentForm the tracker moves
  // nothing on the screen. The controls belong to AParentForm, which outlives the tracker.
  TTimeLineTrackingThread(TComposition* AMedia, ui::Form* AParentForm, ui::Control* AControl,
                          ui::Control* ACurrentCompositionTimeControl, float ATimeLineWidth,
                          float ATimeLinePositionX, std::string AThreadName);
  ~TTimeLineTrackingThread() override;

  bool ThreadStarted() const;
  uint8_t RewindDirection() const;
  uint8_t SleepValue() const;
  // 0 = none (a pass every 100 ms at most), 1 = backward, 2 = forward (a pass every 10 ms).
  void SetRewindDirection(uint8_t ADirection);
  // Cuts short the tracker's current sleep: it reads the position and the play state again.
  void Wake();

 protected:
  void Execute() override;

 private:
  void Wind(uint8_t ADirection);
  // Queues the caret and label update for the position ATime of AFile (length ADuration) when
  // they show something new; returns the media time until what they show is next due to
  // change (0 when the file changed meanwhile).
  int64_t RenderCaret(const std::string& AFile, int64_t ATime, int64_t ADuration);
  // Sleeps AMilliseconds or until Wake.
  void Pause(int AMilliseconds);
  std::string LogPrefix() const;

  mutable CriticalSection fFieldAccessCriticalSection;
  TComposition* fMedia;
  ui::Form* fParentForm;
  ui::Control* fControl;
  ui::Control* fCurrentCompositionTimeControl;
  bool fThreadStarted = false;
  float fTimeLineWidth;
  float fTimeLinePositionX;
  float fCaretWidth;
  ManualResetEvent fWake;
  // What the last queued update showed (tracker thread only); forgotten after a hold, when
  // others may have moved the caret.
  std::string fShownFile;
  float fShownX = 0;
  std::string fShownText;
  uint8_t fRewindDirection = kRewindNone;
  uint8_t fSleepValue = kPlayingSleepMs;
  std::string fThreadName;
  std::string fParentFormName;
};

// The main window's tracker and the play-list window's tracker; either may be none.
extern std::atomic<TTimeLineTrackingThread*> MainTimeLineTracker;
extern std::atomic<TTimeLineTrackingThread*> PlayListTimeLineTracker;

// A media time moved by one winding step (one second of media) in ADirection. Backward does
// not go below 0: a step that would is not taken. Forward stops at ADuration when that is
// known (> 0), so that the end of the composition is reached and noticed as an end.
int64_t WindStep(int64_t ACurrentTime, int64_t ADuration, uint8_t ADirection);

// Wake on both windows' trackers, for a change they should show at once (a play, a seek).
// Any thread.
void WakeTimeLineTrackers();

// Creates the tracker of the active window (its caret, time label and time line) and stores
// it in the window's reference; a tracker left in that reference is stopped first. Main thread.
void CreateTimeLineTracker();
// Asks ATracker to end, releases it, waits for it, frees it and clears the reference that
// held it. Nothing for none. Main thread.
void StopTimeLineTracker(TTimeLineTrackingThread* ATracker);
// Pass the tracker to HoldTracker / UnHoldTracker.
void HoldTimeLineTracker(TTimeLineTrackingThread* ATracker);
void UnHoldTimeLineTracker(TTimeLineTrackingThread* ATracker);

// Start winding forward (backward) through the trackers; without a current composition the
// winding control (block 7, block 9) flashes as can't-execute instead. Any thread.
void RewindForwardDetected();
void RewindBackwardDetected();
// Ends winding in either direction (the release of a held winding key). Any thread.
void RewindStopDetected();

namespace TControlFunctions {
// Hold (release) the play-list window's tracker if it exists, otherwise the main window's,
// and wait until it is held (runs): polls every 100 ms, fails after 10 s.
void HoldTrackers();
void UnHoldTrackers();
// The same for one tracker; nothing for none.
void HoldTracker(TTimeLineTrackingThread* ATimeLineTrackingThread);
void UnHoldTracker(TTimeLineTrackingThread* ATimeLineTrackingThread);
// SetRewindDirection on the play-list window's tracker if it exists, otherwise the main's.
void MountTrackersRewindDirection(uint8_t ARewindDirection);
}  // namespace TControlFunctions

}  // namespace tunesorter
