/*
 * Keeps the shown position and volume in step with the composition. SetCurrentTimeValue moves the
 * composition and places the active window's caret and label at once. Volume changes pass through
 * SetVolumeValue, whose worker thread queues ApplyVolumeUpdate to the main thread. Each call takes
 * a stamp from gVolumeRequests, and the main thread records the highest stamp applied in
 * gAppliedVolumeRequest. A stale update is therefore dropped, and VolumeUpdatePending and
 * WaitForVolumeUpdate can tell when the last one has run.
 */
#include "playback/Volume.h"

#include <atomic>
#include <exception>

#include "app/PublishedState.h"
#include "app/Settings.h"
#include "framework/Exceptions.h"
#include "framework/ThreadFactory.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/Thread.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/StringFunctions.h"
#include "playback/TimeLineGeometry.h"
#include "playback/TimeLineTrackingThread.h"
#include "views/ColorScheme.h"

namespace tunesorter {

namespace {

constexpr double kVolumeStep = 0.1;

// Incremented from any thread, hence atomic; the applied stamp is touched only by code queued to
// the main thread.
std::atomic<uint64_t> gVolumeRequests{0};
uint64_t gAppliedVolumeRequest = 0;  // main thread only

// The first form with that name, or null when no such window exists.
ui::Form* FindForm(const char* AName) {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == AName) return form;
  return nullptr;
}

bool IsPlayListWindow(const ui::Form* AForm) {
  return AForm != nullptr && AForm->Name() == TControlsCollection::kPlayListWindowName;
}

// A control that is not a shape is left as it is.
void SetSoundFill(ui::Control* AControl, const ui::Picture& APicture) {
  if (auto* shape = dynamic_cast<ui::Shape*>(AControl)) shape->SetFillPicture(APicture);
}

// The volume caret of AWindow placed for AVolume, when the window has its bar and caret.
void PlaceVolumeCaret(ui::Form* AWindow, float AVolume) {
  ui::Control* bar = TControlsCollection::VolumeBar(AWindow);
  ui::Control* caret = TControlsCollection::VolumeCaret(AWindow);
  if (bar == nullptr || caret == nullptr) return;
  caret->SetX(timeline::CaretXForVolume(AVolume, VolumeDrag.sgMaxVolume, bar->X(), bar->Width(),
                                        caret->Width()));
}

// The sound button of the main window, and of the play-list window while it exists, each
// with its own pair of pictures.
void ShowSoundPictures() {
  const bool sound = AppState.sgVolume > 0;
  if (ui::Form* main = FindForm(TControlsCollection::kMainWindowName))
    SetSoundFill(TControlsCollection::SoundButton(main),
                 sound ? SchemePictures.MainSound : SchemePictures.MainMute);
  if (ui::Form* playList = FindForm(TControlsCollection::kPlayListWindowName))
    SetSoundFill(TControlsCollection::SoundButton(playList),
                 sound ? SchemePictures.PlayListSound : SchemePictures.PlayListMute);
}

void VolumeUpdate(float AVolume) {
  AppState.sgVolume = AVolume;
  PublishPlayerState();
  if (Composition) Composition->SetVolume(AVolume);
  PlaceVolumeCaret(TControlsCollection::ActiveForm(), AVolume);
  ShowSoundPictures();
}

}  // namespace

void SetCurrentTimeValue(int64_t ATime) {
  AppState.iCurrentTime = ATime;
  if (Composition) Composition->SetCurrentTime(ATime);
  WakeTimeLineTrackers();  // the tracker's next look was planned for the old position
  ui::Form* window = TControlsCollection::ActiveForm();
  ui::Control* line = TControlsCollection::TimeLine(window);
  ui::Control* caret = TControlsCollection::TimeLineCaret(window);
  if (line == nullptr || caret == nullptr) return;
  const int64_t duration = Composition ? Composition->Duration() : 0;
  caret->SetX(timeline::CaretXForTime(ATime, duration, line->X(), line->Width(), caret->Width()));
  if (auto* label = dynamic_cast<ui::Label*>(TControlsCollection::CurrentTimeLabel(window))) {
    // The label reads the position back from the composition rather than showing ATime; with no
    // composition it shows 0.
    const int64_t shown = Composition ? Composition->CurrentTime() : 0;
    label->SetText(TStringFunctions::GetHumanTime(shown, kTicksPerSecond));
  }
}

void SetVolumeValue(float AVolume) {
  const uint64_t request = volume_detail::NextVolumeRequest();
  TControlsCollection::ActiveThreadFactory().CreateFreeOnTerminateThread(
      [AVolume, request](TThreadExt*) {
        Thread::Queue([AVolume, request] { volume_detail::ApplyVolumeUpdate(AVolume, request); });
      },
      false);
}

bool VolumeUpdatePending() {
  // Example: after calls stamped 1 to 3, this stays true until stamp 3's update runs, even when 1
  // and 2 have already been applied.
  return gAppliedVolumeRequest < gVolumeRequests.load();
}

void WaitForVolumeUpdate() {
  constexpr int kTimeOutMs = 10000;
  MainThread::ServeUntil([] { return !VolumeUpdatePending(); }, kTimeOutMs, 5);
}

void ShowSoundPicture() {
  ui::Form* window = TControlsCollection::ActiveForm();
  const bool playList = IsPlayListWindow(window);
  const bool sound = AppState.sgVolume > 0;
  const ui::Picture& picture =
      sound ? (playList ? SchemePictures.PlayListSound : SchemePictures.MainSound)
            : (playList ? SchemePictures.PlayListMute : SchemePictures.MainMute);
  SetSoundFill(TControlsCollection::SoundButton(window), picture);
}

void SoundClickDetected() {
  if (AppState.sgVolume > 0) {
    // Muting remembers the volume so the next click can bring it back. The composition is set here
    // directly, so the sound changes before the queued update moves the caret and the picture.
    AppState.sgLastVolume = AppState.sgVolume;
    AppState.sgVolume = 0;
  } else {
    AppState.sgVolume = AppState.sgLastVolume;
  }
  const float volume = AppState.sgVolume;
  PublishPlayerState();
  if (Composition) Composition->SetVolume(volume);
  SetVolumeValue(volume);
  SaveConfig();
}

namespace TControlFunctions {

void VolumeStep(TVolumeStepDirection AStepDirection) {
  float volume;
  if (AStepDirection == sdUp) {
    volume = static_cast<float>(static_cast<double>(AppState.sgVolume) + kVolumeStep);
    if (volume > VolumeDrag.sgMaxVolume) volume = VolumeDrag.sgMaxVolume;
  } else {
    volume = static_cast<float>(static_cast<double>(AppState.sgVolume) - kVolumeStep);
    // A result under one step becomes 0: from 0.15 the step gives 0.05, which is set to 0, so
    // stepping down always ends at exactly 0.
    if (volume < kVolumeStep) volume = 0;
  }
  AppState.sgVolume = volume;
  PublishPlayerState();
  SetVolumeValue(volume);
}

}  // namespace TControlFunctions

namespace volume_detail {

uint64_t NextVolumeRequest() {
  return ++gVolumeRequests;
}

void ApplyVolumeUpdate(float AVolume, uint64_t ARequest) {
  // Example: stamps 1 and 2 queue in reverse order; 2 runs and records 2, then 1 arrives, is below
  // 2 and is dropped, so call 2's volume stays.
  if (ARequest < gAppliedVolumeRequest) return;  // a later call's update has already run
  gAppliedVolumeRequest = ARequest;
  try {
    VolumeUpdate(AVolume);
  } catch (const std::exception& error) {
    // Rethrown as the framework's Exception, naming the operation, for the main thread's handler.
    throw Exception(std::string("SetVolumeValue") + ": " + error.what());
  }
}

}  // namespace volume_detail

}  // namespace tunesorter
