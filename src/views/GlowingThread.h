#pragma once
// The timed glow: one control's geLighter glow switched on in a colour and switched off again
// when the time is up. At most one timed glow runs at a time; a new one ends the previous one.
//
// TGlowingThread watches the time and, when it is up, posts message 2 to the glow listener in
// synchronous mode; that message's receiver is StopGlow, run on the main thread.
//
// Threading: StartGlow, StopGlow, CreateGlowListener and FreeGlowListener run on the main
// thread. The glow thread's body only reads the tick count and sleeps; the effects are changed
// on the main thread by its creator and its destructor.

#include <cstdint>
#include <functional>

#include "platform/Thread.h"
#include "platform/ui/Control.h"
#include "platform/ui/Types.h"

namespace tunesorter {

class TMessageListener;

class TGlowingThread final : public Thread {
 public:
  // The message that the thread posts to the glow listener when its time is up.
  static constexpr uint32_t kGlowEndMessage = 2;
  static constexpr int kPollMs = 100;

  // Main thread: switches the control's focus shadow off and its lighter glow on in AColor,
  // then starts the thread. ASeconds 0: the glow lasts until it is stopped. AGeneration is
  // handed back with the thread's message, so that a message of an earlier glow is told apart.
  TGlowingThread(ui::Control* ASender, ui::Color AColor, uint16_t ASeconds,
                 uint64_t AGeneration);
  // Main thread: ends the thread, switches the lighter glow off and gives the focus shadow
  // back only when the cursor is over a visible pixel of the control. A control destroyed
  // meanwhile is left alone.
  ~TGlowingThread() override;

  bool ThreadStarted() const { return fThreadStarted; }

  // Whether a glow that began at tick AStart (ms, 32-bit) with duration AInterval ms is over
  // at tick ANow. The difference is taken in unsigned 32-bit arithmetic, so the wrap of the
  // tick counter is harmless. AInterval 0 never ends.
  static bool TimeIsUp(uint32_t ANow, uint32_t AStart, uint16_t AInterval);

  // Tests: the millisecond tick source (empty: the system's tick count). Set it while no glow
  // runs.
  static void SetTickSource(std::function<uint32_t()> ASource);

 protected:
  void Execute() override;

 private:
  static uint32_t Tick();

  uint32_t fTickCountStart;
  std::atomic<bool> fThreadStarted{false};
  ui::ControlRef fSender;
  ui::Color fColor;
  uint16_t fTimeInterval;
  uint64_t fGeneration;
};

// Stops any running glow and makes AControl glow in AColor for ASeconds (0: until StopGlow).
void StartGlow(ui::Control* AControl, ui::Color AColor, uint16_t ASeconds);
// Ends the running glow, if any; then, on the active window, the lighted and the marked
// controls and finally the play button are brought to the front.
void StopGlow();
// Whether a timed glow runs.
bool IsGlowing();

// The process-wide listener that receives the glow's message (batch length 100); created at
// start-up, freed at shutdown (which first ends a running glow). Without the listener a glow
// whose time is up stays on until StopGlow.
void CreateGlowListener();
void FreeGlowListener();
TMessageListener* GlowListener();

}  // namespace tunesorter
