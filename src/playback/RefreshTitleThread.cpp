/*
 * Builds the title, file, duration and tray-hint texts of the current composition and puts them on
 * screen, either at once on the main thread or through a worker. The worker reads the shared state
 * inside Sync and then queues one display change per control, each carrying its text by value. The
 * tray and play-list handlers live in function-local statics guarded by gHandlerLock. RefreshTitle
 * serialises its calls and publishes the running worker in gRefreshTitleThread, which is what
 * Current reports.
 */
#include "playback/RefreshTitleThread.h"

#include <atomic>
#include <mutex>

#include "app/AppState.h"
#include "collection/PlayList.h"
#include "framework/SerialCallLock.h"
#include "framework/ThreadFactory.h"
#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/StringFunctions.h"

namespace tunesorter {

namespace {
constexpr int64_t kMediaTimeScale = 10000000;
constexpr const char* kDurationLabelName = "lblDurationCompositionTime";

std::mutex gHandlerLock;
// A function-local static is built on first use, so a handler can be set from any other static's
// initialiser.
std::function<void(const std::string&)>& TrayHintHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}
std::function<void()>& PlayListRowsHandler() {
  static std::function<void()> handler;
  return handler;
}

std::atomic<TRefreshTitleThread*> gRefreshTitleThread{nullptr};
TSerialCallLock gRefreshTitleLock;

bool PlayListWindowActive() {
  ui::Form* active = TControlsCollection::ActiveForm();
  return active && active->Name() == TControlsCollection::kPlayListWindowName;
}

// Each display change below runs on the main thread and finds its control there, so a window
// closed between a worker's queueing and the change is never touched.
void UpdateRows() {
  std::function<void()> handler;
  {
    std::lock_guard lock(gHandlerLock);
    handler = PlayListRowsHandler();
  }
  // The handler is copied under the lock and called after it is released, so a handler that calls
  // SetPlayListRowsHandler does not deadlock on the non-recursive mutex. It runs only while the
  // play-list window is the active form.
  if (handler && PlayListWindowActive()) handler();
}

void SetBlockLabel(int ABlock, const std::string& AText) {
  // The cast gives null when the block has no control or the control is not a label, and then
  // nothing changes.
  if (auto* label = dynamic_cast<ui::Label*>(TControlsCollection::BlockToControl(ABlock))) {
    label->SetText(AText);
    label->SetHint(AText);
  }
}

void SetDurationLabel(const std::string& AText) {
  ui::Form* active = TControlsCollection::ActiveForm();
  // The label is looked up inside whichever form is active at that moment, so the duration goes to
  // that window.
  if (auto* label = dynamic_cast<ui::Label*>(
          TControlsCollection::FindControlDeep(active, kDurationLabelName)))
    label->SetText(AText);
}

void SetTrayHint(const std::string& AText) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(gHandlerLock);
    handler = TrayHintHandler();
  }
  if (handler) handler(AText);
}
}  // namespace

TTitleTexts ComputeTitleTexts() {
  TTitleTexts texts;
  const std::string composition = AppState.sComposition;
  const TMP3Tag record = TPlayList::GetCurrentCompositionRecord(composition);
  texts.Title = "Title: " + record.Title;
  texts.File = "File: " + composition;
  // With no Composition the duration is 0, which shows as "00:00". For example, 1,870,000,000
  // units at this scale are 187 seconds, which shows as "03:07".
  texts.Duration =
      TStringFunctions::GetHumanTime(Composition ? Composition->Duration() : 0, kMediaTimeScale);
  texts.TrayHint = texts.Title + "\n\r" + texts.File;
  return texts;
}

void RefreshTitleNow() {
  UpdateRows();
  const TTitleTexts texts = ComputeTitleTexts();
  // The title and file labels change only while their state strings are set. The duration and the
  // tray hint always change.
  if (!AppState.sMainPath.empty()) SetBlockLabel(block::kCompositionLabel, texts.Title);
  if (!AppState.sComposition.empty()) SetBlockLabel(block::kFileNameLabel, texts.File);
  SetDurationLabel(texts.Duration);
  SetTrayHint(texts.TrayHint);
}

void RefreshTitleAsync(TThreadFactory& AFactory) {
  // The worker only queues the work, so the refresh itself runs later on the main thread.
  AFactory.CreateFreeOnTerminateThread([](TThreadExt*) { Thread::Queue(RefreshTitleNow); }, false);
}

void SetTrayHintHandler(std::function<void(const std::string&)> AHandler) {
  std::lock_guard lock(gHandlerLock);
  TrayHintHandler() = std::move(AHandler);
}

void SetPlayListRowsHandler(std::function<void()> AHandler) {
  std::lock_guard lock(gHandlerLock);
  PlayListRowsHandler() = std::move(AHandler);
}

TRefreshTitleThread::TRefreshTitleThread() : TBaseThread(true, "TRefreshTitleThread") {}

TRefreshTitleThread::~TRefreshTitleThread() {
  StopAndJoin();
}

TRefreshTitleThread* TRefreshTitleThread::Current() {
  return gRefreshTitleThread.load();
}

void TRefreshTitleThread::RefreshTitle() {
  std::lock_guard serial(gRefreshTitleLock);
  auto* thread = Thread::New<TRefreshTitleThread>();
  // The earlier value is restored after the wait, so when calls nest, Current again reports the
  // outer call's thread.
  TRefreshTitleThread* outer = gRefreshTitleThread.exchange(thread);  // a nesting call's, or none
  thread->WaitFor();
  gRefreshTitleThread = outer;
  delete thread;
}

void TRefreshTitleThread::Execute() {
  Queue(UpdateRows);
  // The play list and the current composition change on the main thread: read them there.
  TTitleTexts texts;
  bool hasMainPath = false;
  bool hasComposition = false;
  Sync([&] {
    texts = ComputeTitleTexts();
    hasMainPath = !AppState.sMainPath.empty();
    hasComposition = !AppState.sComposition.empty();
  });
  // This label check runs on the worker. SetBlockLabel looks the control up again on the main
  // thread.
  if (hasMainPath && TControlsCollection::CompositionLabel())
    Queue([text = texts.Title] { SetBlockLabel(block::kCompositionLabel, text); });
  if (hasComposition && TControlsCollection::FileNameLabel())
    Queue([text = texts.File] { SetBlockLabel(block::kFileNameLabel, text); });
  Queue([text = texts.Duration] { SetDurationLabel(text); });
  Queue([text = texts.TrayHint] { SetTrayHint(text); });
}

}  // namespace tunesorter
