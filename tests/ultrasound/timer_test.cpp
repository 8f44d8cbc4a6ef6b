/*
 * Checks timer 1 of the emulated card against its sample clock. A plain-function handler logs the
 * frame at which each expiry runs. The tests render audio in blocks and compare that log with
 * expiries computed as exact fractions of frames. Most tests open the card, install the handler
 * and then start the timer, while the global log is cleared in SetUp. Further tests cover stopping
 * from inside the handler, restarting, swapping handlers, which timer numbers are accepted, and
 * stopping on reset and close.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_fixture.h"

namespace ultrasound::testing {
namespace {

// The handler is a plain function, so what it sees goes to this log.
struct HandlerLog {
  std::vector<uint64_t> frames;  // sample clock at each run
  size_t stop_after = 0;         // stop timer 1 from inside at this many runs (0: never)
};
// Global so that a capture-free handler can reach it; cleared in Timer::SetUp so no run leaks into
// the next test.
HandlerLog log_;

void record() {
  log_.frames.push_back(card().sample_clock());
  // Comparing with == means a stop_after of 0 never matches once a run is logged, so the timer is
  // stopped only on the chosen run.
  if (log_.frames.size() == log_.stop_after) UltraStopTimer(1);
}

class Timer : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    log_ = {};
  }
  // UltraTimer1Handler swaps its argument with the installed handler, so the previous handler ends
  // up in this by-value copy and is dropped.
  static void install(PFV handler) { UltraTimer1Handler(handler); }
};

struct ExpiryCase {
  std::string name;
  int voices;
  uint8_t count;
  // Frames per expiry as an exact fraction: count * 80 us * output rate.
  uint64_t frames_num;
  uint64_t frames_den;
  size_t block;  // frames per render call
  uint64_t start_frame;
};

void PrintTo(const ExpiryCase& c, std::ostream* os) {
  *os << c.name;
}

class TimerExpiry : public Timer, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(TimerExpiry, HandlerRunsAtFirstFrameAtOrAfterEachExactExpiry) {
  const ExpiryCase& c = GetParam();
  constexpr size_t kExpiries = 10000;
  open(c.voices);
  install(record);
  render(c.start_frame);
  ASSERT_TRUE(UltraStartTimer(1, c.count));
  while (log_.frames.size() < kExpiries) render(c.block);
  for (uint64_t k = 1; k <= kExpiries; ++k) {
    // Ceiling of k times the exact fraction, computed afresh for each k so rounding never
    // accumulates: for count 249 at 44100, k=1 gives ceil(878.472)=879 and k=2 gives
    // ceil(1756.944)=1757.
    const uint64_t expected = c.start_frame + (k * c.frames_num + c.frames_den - 1) / c.frames_den;
    ASSERT_EQ(log_.frames[k - 1], expected) << "expiry " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerExpiry,
    ::testing::Values(ExpiryCase{"Count249At44100", 14, 249, 878472, 1000, 1237, 0},
                      ExpiryCase{"Count249OneSecondBlocks", 14, 249, 878472, 1000, 44100, 0},
                      ExpiryCase{"StartedLate", 14, 249, 878472, 1000, 512, 1001},
                      ExpiryCase{"Count249At32Voices", 32, 249, 3843315, 10000, 1000, 0},
                      ExpiryCase{"Count100At20Voices", 20, 100, 24696, 100, 4096, 0},
                      ExpiryCase{"Count1", 14, 1, 3528, 1000, 333, 0},
                      ExpiryCase{"Count0Means256", 14, 0, 903168, 1000, 700, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(Timer, HandlerChangesTakeEffectAtItsFrame) {
  open();
  load(0, std::vector<int8_t>(101, 100));
  UltraVectorLinearVolume(0, kMaxVolume, kFastestRamp, 0);
  install([] {
    record();
    UltraVoiceOn(0, 0, 0, 100, Loop_Voice, 44100);
  });
  ASSERT_TRUE(UltraStartTimer(1, 249));
  const auto left = side(render(1000), 0);
  ASSERT_FALSE(log_.frames.empty());
  // Frame 878 silent and frame 879 sounding shows that the voice start made by the handler takes
  // effect in the expiry frame itself, in the middle of the 1000-frame block.
  EXPECT_EQ(log_.frames[0], 879u);  // ceil(878.472)
  EXPECT_EQ(left[878], 0);
  EXPECT_NE(left[879], 0);
}

TEST_F(Timer, HandlerMayStopTimerFromInside) {
  open();
  log_.stop_after = 3;
  install(record);
  ASSERT_TRUE(UltraStartTimer(1, 10));
  // At count 10 an expiry is 35.28 frames, so 10000 frames would give 283 runs without the stop.
  render(10000);
  EXPECT_EQ(log_.frames.size(), 3u);
  EXPECT_FALSE(card().timer_running(1));
}

TEST_F(Timer, RestartBeginsANewSchedule) {
  open();
  install(record);
  ASSERT_TRUE(UltraStartTimer(1, 249));
  render(500);
  ASSERT_TRUE(UltraStartTimer(1, 249));
  render(2000);
  // The first start would fire at 879, past the 500 frames rendered; the restart counts from frame
  // 500, and a third expiry at 500+2636 falls past the 2500 frames rendered in all.
  EXPECT_THAT(log_.frames, ::testing::ElementsAre(500 + 879, 500 + 1757));
}

TEST_F(Timer, HandlerIsSwappedWithThePreviousOne) {
  PFV first = record;
  UltraTimer1Handler(first);
  // Each call installs its argument and hands back the previous handler, starting from none.
  EXPECT_EQ(first, nullptr);
  PFV second = [] {};
  const PFV second_fn = second;
  UltraTimer1Handler(second);
  EXPECT_EQ(second, record);
  PFV none = nullptr;
  UltraTimer1Handler(none);
  EXPECT_EQ(none, second_fn);
}

TEST_F(Timer, OnlyTimerOneRunsAndOnlyOnAnOpenCard) {
  install(record);
  EXPECT_FALSE(UltraStartTimer(1, 10)) << "card not open";
  open();
  EXPECT_FALSE(UltraStartTimer(0, 10));
  EXPECT_FALSE(UltraStartTimer(3, 10));
  EXPECT_TRUE(UltraStartTimer(2, 10));
  render(1000);
  // Timer 2 is accepted but never runs the handler installed for timer 1.
  EXPECT_TRUE(log_.frames.empty()) << "timer 2 ran the timer-1 handler";
  EXPECT_TRUE(UltraStopTimer(2));
  EXPECT_FALSE(UltraStopTimer(7));
}

TEST_F(Timer, StopsOnResetAndClose) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "reset");
    // SetUp runs once for both passes, so the card is powered on and the log cleared by hand each
    // time.
    card().power_on(CardSettings{});
    log_ = {};
    open();
    install(record);
    ASSERT_TRUE(UltraStartTimer(1, 10));
    // At 35.28 frames per expiry, 100 frames give runs at frames 36 and 71.
    render(100);
    ASSERT_FALSE(log_.frames.empty());
    ASSERT_TRUE(close ? UltraClose() : UltraReset(14));
    const size_t runs = log_.frames.size();
    render(1000);
    EXPECT_EQ(log_.frames.size(), runs);
  }
}

}  // namespace
}  // namespace ultrasound::testing
