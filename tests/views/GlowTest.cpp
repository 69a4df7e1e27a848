// The timed glow: one glow at a time, its end by the glow listener when its time is up (with
// the tick counter's wrap), and a glow without a time that lasts until it is stopped.
#include "views/GlowingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/Effect.h"
#include "platform/ui/Screen.h"
#include "support/PlayerWindow.h"

namespace tunesorter {
namespace {

using TCC = TControlsCollection;

constexpr ui::Color kRed = 0xFFCC2200;
constexpr ui::Color kBlue = 0xFF0022CC;

class GlowTest : public testing::PlayerWindowTest {
 protected:
  void SetUp() override {
    PlayerWindowTest::SetUp();
    fTick = 0xFFFFF000u;  // a little before the 32-bit counter wraps
    TGlowingThread::SetTickSource([this] { return fTick.load(); });
    CreateGlowListener();
    ui::SetCursorPos({-500, -500});  // away from every control
  }
  void TearDown() override {
    FreeGlowListener();
    TGlowingThread::SetTickSource({});
    PlayerWindowTest::TearDown();
  }

  bool Lit(ui::Control* AControl) { return TCC::IsEffectEnabled(AControl, TCC::geLighter); }
  bool Shadowed(ui::Control* AControl) {
    return TCC::IsEffectEnabled(AControl, TCC::geFocusShadow);
  }
  // Serves the main thread for AMs (the glow thread polls every 100 ms).
  void Serve(int AMs) {
    WaitUntil([] { return false; }, AMs);
  }

  std::atomic<uint32_t> fTick;
};

TEST(GlowTime, TheElapsedTimeIsUnsignedSoTheCounterWrapIsHarmless) {
  struct Case {
    uint32_t Now, Start;
    uint16_t Interval;
    bool Up;
  };
  const Case cases[] = {
      {1000, 0, 2000, false},          {2000, 0, 2000, true},
      {0xFFFFFFFFu, 0xFFFFF000u, 2000, true},  // 4095 ms later
      {500, 0xFFFFFF00u, 2000, false},  // 756 ms later, across the wrap
      {1800, 0xFFFFFF00u, 2000, true},  // 2056 ms later, across the wrap
      {0xFFFFFFFFu, 0, 0, false},       // 0: never
  };
  for (const Case& c : cases)
    EXPECT_EQ(TGlowingThread::TimeIsUp(c.Now, c.Start, c.Interval), c.Up)
        << c.Now << " " << c.Start << " " << c.Interval;
}

TEST_F(GlowTest, AGlowEndsByItselfWhenItsTimeIsUpAcrossTheCounterWrap) {
  ui::Control* area = TCC::TopLeftArea();
  TCC::SetFocusShadow(area, true);
  StartGlow(area, kRed, 2);
  EXPECT_TRUE(Lit(area));
  EXPECT_EQ(area->FindEffect(TCC::geLighter)->GlowColor(), kRed);
  EXPECT_FALSE(Shadowed(area));

  fTick = fTick + 1999;  // the counter wraps on the way; the glow is not over yet
  Serve(400);
  EXPECT_TRUE(Lit(area));
  EXPECT_TRUE(IsGlowing());

  fTick = fTick + 1;
  EXPECT_TRUE(WaitUntil([&] { return !Lit(area); }, 3000));
  EXPECT_FALSE(IsGlowing());
  // The cursor is elsewhere: the focus shadow stays off.
  EXPECT_FALSE(Shadowed(area));
}

TEST_F(GlowTest, ANewGlowEndsThePreviousOneAndAGlowWithoutTimeLastsUntilStopped) {
  ui::Control* first = TCC::TopLeftArea();
  ui::Control* second = TCC::BottomRightArea();
  StartGlow(first, kRed, 2);
  StartGlow(second, kBlue, 0);
  EXPECT_FALSE(Lit(first));
  EXPECT_TRUE(Lit(second));
  EXPECT_EQ(second->FindEffect(TCC::geLighter)->GlowColor(), kBlue);

  // Far beyond any time: a glow of 0 seconds goes on.
  fTick = fTick + 60000;
  Serve(400);
  EXPECT_TRUE(Lit(second));
  EXPECT_FALSE(Lit(first));

  StopGlow();
  EXPECT_FALSE(Lit(second));
  EXPECT_FALSE(IsGlowing());
  StopGlow();  // with no glow: nothing to end
}

TEST_F(GlowTest, AGlowOnAControlThatIsDestroyedMeanwhileEndsQuietly) {
  auto& extra = Window().Add<ui::Control>();
  extra.SetName("extra");
  StartGlow(&extra, kRed, 0);
  EXPECT_TRUE(IsGlowing());
  Window().RemoveChild(extra).reset();
  StopGlow();
  EXPECT_FALSE(IsGlowing());
}

}  // namespace
}  // namespace tunesorter
