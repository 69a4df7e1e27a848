#include "views/GlowingThread.h"

#include <memory>
#include <mutex>

#include "framework/MessageListener.h"
#include "interaction/ControlsCollection.h"
#include "platform/MainThread.h"
#include "platform/Sync.h"

namespace tunesorter {

namespace {

constexpr uint16_t kGlowListenerBatchLength = 100;

std::mutex gTickSourceLock;
std::function<uint32_t()> gTickSource;

// The running glow (main thread only) and the number of the latest glow started.
std::unique_ptr<TGlowingThread> gGlowingThread;
uint64_t gGlowGeneration = 0;

std::unique_ptr<TMessageListener> gGlowListener;

// The receiver of the glow's message, on the main thread: the glow that posted it ends, unless
// it has been ended already (by a new glow or by StopGlow) while the message was on its way.
void GlowMessageReceiver(uint8_t AMessageId, const TConstArray& AParams) {
  if (AMessageId != TGlowingThread::kGlowEndMessage || AParams.Count() != 1) return;
  if (!gGlowingThread || static_cast<uint64_t>(AParams[0].AsInt64()) != gGlowGeneration) return;
  StopGlow();
}

}  // namespace

TGlowingThread::TGlowingThread(ui::Control* ASender, ui::Color AColor, uint16_t ASeconds,
                               uint64_t AGeneration)
    : Thread(true),
      fTickCountStart(Tick()),
      fSender(ASender),
      fColor(AColor),
      fTimeInterval(static_cast<uint16_t>(ASeconds * 1000u)),
      fGeneration(AGeneration) {
  MainThread::Synchronize([ASender, AColor] {
    TControlsCollection::SetFocusShadow(ASender, false);
    TControlsCollection::SetLighter(ASender, AColor, true);
  });
  Start();
}

TGlowingThread::~TGlowingThread() {
  Terminate();
  // Joined even before its body has begun: the body must not start on a destroyed object.
  WaitFor();
  MainThread::Synchronize([this] {
    ui::Control* sender = fSender.Get();
    if (sender == nullptr) return;
    TControlsCollection::SetLighter(sender, fColor, false);
    TControlsCollection::SetFocusShadow(sender, TControlsCollection::IsCursorOverControl(sender));
  });
}

bool TGlowingThread::TimeIsUp(uint32_t ANow, uint32_t AStart, uint16_t AInterval) {
  return AInterval != 0 && static_cast<uint32_t>(ANow - AStart) >= AInterval;
}

void TGlowingThread::SetTickSource(std::function<uint32_t()> ASource) {
  std::lock_guard lock(gTickSourceLock);
  gTickSource = std::move(ASource);
}

uint32_t TGlowingThread::Tick() {
  {
    std::lock_guard lock(gTickSourceLock);
    if (gTickSource) return gTickSource();
  }
  return static_cast<uint32_t>(TickCount());  // the low 32 bits, as the system's counter
}

void TGlowingThread::Execute() {
  fThreadStarted = true;
  while (!Terminated() && !TimeIsUp(Tick(), fTickCountStart, fTimeInterval)) Sleep(kPollMs);
  if (Terminated()) return;
  if (TMessageListener* listener = GlowListener())
    listener->TranslateMessage(kGlowEndMessage, GlowMessageReceiver,
                               {static_cast<int64_t>(fGeneration)}, true);
}

void StartGlow(ui::Control* AControl, ui::Color AColor, uint16_t ASeconds) {
  MainThread::Synchronize([AControl, AColor, ASeconds] {
    StopGlow();
    if (!gGlowingThread && AControl != nullptr)
      gGlowingThread =
          std::make_unique<TGlowingThread>(AControl, AColor, ASeconds, ++gGlowGeneration);
  });
}

void StopGlow() {
  MainThread::Synchronize([] {
    // Taken out of the reference first: a message served during the destructor's wait finds
    // no glow.
    std::unique_ptr<TGlowingThread> thread = std::move(gGlowingThread);
    thread.reset();
    ui::Form* window = TControlsCollection::ActiveFormOrNone();
    if (window == nullptr) return;
    TControlsCollection::BringLightedToFront(window);
    TControlsCollection::BringMarkedToFront(window);
    if (ui::Control* play = TControlsCollection::PlayButton(window)) play->BringToFront();
  });
}

bool IsGlowing() {
  bool glowing = false;
  MainThread::Synchronize([&glowing] { glowing = gGlowingThread != nullptr; });
  return glowing;
}

void CreateGlowListener() {
  if (!gGlowListener) gGlowListener = std::make_unique<TMessageListener>(kGlowListenerBatchLength);
}

void FreeGlowListener() {
  StopGlow();
  gGlowListener.reset();
}

TMessageListener* GlowListener() {
  return gGlowListener.get();
}

}  // namespace tunesorter
