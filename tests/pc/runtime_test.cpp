// The machine clock, the text console and the DOS run-time as the program relies on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pc/crt.h"
#include "pc/dos.h"
#include "pc/io.h"
#include "pc/machine/machine.h"
#include "support/text_page.h"

namespace {

class RuntimeTest : public ::testing::Test {
 protected:
  // Each runtime test starts from a machine reset with the clock seeded at 1000 ms and the command
  // line -nogus -e. RandomNumbersFollowTheClockSeed calls this again to get the same start twice.
  void SetUp() override {
    pc::MachineConfig config;
    config.seed_ms = 1000;
    config.arguments = {"-nogus", "-e"};
    pc::machine().reset(config);
  }
  pc::Machine& m = pc::machine();
};

struct RefreshCase {
  uint8_t mode;
  int waits;
  double seconds;
};

// Writes two hex digits after Mode, so 0x13 gives Mode13. It names the test instances and prints
// the cases.
std::string mode_name(uint8_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "Mode%02X", mode);
  return text;
}

void PrintTo(const RefreshCase& c, std::ostream* os) {
  *os << mode_name(c.mode) << ", " << c.waits << " waits";
}

class ClockTest : public RuntimeTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(ClockTest, OneFramePerRetraceWaitAtTheModesRate) {
  // Each read of port 3DA here returns bit 3 set and costs exactly one frame. So 701 waits in mode
  // 03h take 701/70.086, about 10.0 s, and 599 waits in mode 12h take 599/59.94, about 9.99 s.
  const auto [mode, waits, seconds] = GetParam();
  m.bios.set_video_mode(mode);
  const int64_t start = m.clock.now();
  const uint64_t frames = m.frames();
  for (int i = 0; i < waits; ++i) EXPECT_EQ(inp(0x3DA) & 8, 8);
  EXPECT_EQ(m.frames() - frames, uint64_t(waits));
  EXPECT_NEAR(double(m.clock.now() - start) / 1e9, seconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClockTest,
                         ::testing::Values(RefreshCase{0x03, 701, 701 / 70.086},
                                           RefreshCase{0x13, 1, 1 / 70.086},
                                           RefreshCase{0x12, 599, 599 / 59.94}),
                         [](const auto& info) { return mode_name(info.param.mode); });

TEST_F(RuntimeTest, AfterADelayTheNextRetraceIsOnTheModesGrid) {
  m.bios.set_video_mode(0x03);
  const int64_t start = m.clock.now();
  // 800 ms is 56.07 periods of 1/70.086 s. The retrace read next therefore ends at a whole 57
  // periods from the start, not at 56.07.
  Delay(800);
  inp(0x3DA);
  const double frames = double(m.clock.now() - start) / (1e9 / 70.086);
  EXPECT_NEAR(frames, 57.0, 1e-6) << "the first retrace after 800 ms is the 57th";
}

TEST(Clock, StartedAtTheDaysLastMillisecondRunsForCenturiesOnItsGrid) {
  constexpr int64_t kLastMsOfDay = 86'399'999;
  constexpr int64_t kYear = 365LL * 24 * 3600 * 1'000'000'000;
  // The clock starts at 86,399,999 ms given in nanoseconds and runs at 70.086 Hz. The loop
  // advances this one clock to 1, 10, 100 and 250 years of elapsed time.
  pc::Clock clock(kLastMsOfDay * 1'000'000, 70.086);
  for (const int64_t years : {1, 10, 100, 250}) {
    // A delay of years, then a retrace: found in one step, the next one a period later.
    clock.advance(years * kYear - clock.elapsed());
    const int64_t before = clock.now();
    const int64_t retrace = clock.next_retrace();
    EXPECT_GT(retrace, before) << years;
    // Nanoseconds as a double lose their last bits beyond a century: a microsecond or two.
    EXPECT_LE(retrace - before, int64_t(clock.period_ns()) + 4096) << years;
    EXPECT_NEAR(double(clock.next_retrace() - retrace), clock.period_ns(), 4096.0) << years;
  }
}

TEST_F(RuntimeTest, ArgumentsAreTheCommandLineAndEmptyBeyondIt) {
  EXPECT_EQ(ParamStr(1), "-nogus");
  EXPECT_EQ(ParamStr(2), "-e");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamCount(), 2);
}

TEST_F(RuntimeTest, RandomNumbersFollowTheClockSeed) {
  auto draw = [] {
    Randomize();
    std::vector<uint16_t> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random(15));
    return v;
  };
  const auto first = draw();
  for (const uint16_t r : first) EXPECT_LT(r, 15);
  // Resetting the machine restarts the clock at 1000 ms, so Randomize takes the same seed and the
  // 50 draws repeat.
  SetUp();
  EXPECT_EQ(draw(), first) << "the same seed gives the same numbers";
  // Ten more milliseconds on the clock change the seed Randomize takes, and with it the draws.
  Delay(10);
  EXPECT_NE(draw(), first) << "a later start seeds differently";
}

std::vector<int> g_calls;
PFV g_saved = nullptr;
void first_proc() {
  g_calls.push_back(1);
}
void second_proc() {
  g_calls.push_back(2);
  ExitProc() = g_saved;  // hands over to the procedure it replaced
  Halt(7);               // a Halt in an exit procedure changes the code and goes on
}

TEST_F(RuntimeTest, HaltRunsTheExitProceduresInReverseOrderOfRegistration) {
  g_calls.clear();
  // Registers first_proc, saves it as the procedure second_proc hands back to, then registers
  // second_proc over it. Halt(4) runs second_proc, whose Halt(7) sets the code, then runs
  // first_proc, and ends in ProgramExit with code 7.
  ExitProc() = first_proc;
  g_saved = ExitProc();
  ExitProc() = second_proc;
  try {
    Halt(4);
    FAIL() << "Halt returned";
  } catch (const pc::ProgramExit& end) {
    EXPECT_EQ(end.code, 7);
  }
  EXPECT_EQ(g_calls, (std::vector<int>{2, 1}));
}

TEST_F(RuntimeTest, ConsoleWritesAtTheCursorWithTheAttributeAndScrolls) {
  // GotoXY counts from 1, so row 24 here is row 23 of the text page.
  GotoXY(1, 24);
  SetTextAttr(0x4F);
  ClrEol();
  Write("banner");
  EXPECT_EQ(korb_test::text_row(23), "banner");
  EXPECT_EQ(korb_test::text_cell(23, 0).attr, 0x4F);
  EXPECT_EQ(korb_test::text_cell(23, 79).attr, 0x4F) << "ClrEol paints the whole row";
  SetTextAttr(0x07);
  // Moves to row 25. The WriteLn after last scrolls once and keeps the cursor on row 25, and
  // scrolled scrolls again, which moves banner from row 23 to row 21.
  WriteLn();
  WriteLn("last");
  EXPECT_EQ(WhereY(), 25);
  WriteLn("scrolled");
  EXPECT_EQ(korb_test::text_row(21), "banner");
  EXPECT_EQ(korb_test::text_row(22), "last");
  EXPECT_EQ(korb_test::text_row(23), "scrolled");
  EXPECT_EQ(korb_test::text_row(24), "");
  // Row 24, column 0 of the 80-column page.
  EXPECT_EQ(m.vga.cursor_location(), 24 * 80);
}

TEST_F(RuntimeTest, StandardOutputReachesTheHostWithoutEmptyWrites) {
  struct StdoutHost final : pc::Host {
    std::vector<std::string> writes;
    bool null_data = false;
    void on_frame(const pc::FrameInfo&, const pc::Frame&) override {}
    void on_time(int64_t) override {}
    void on_stdout(std::string_view bytes) override {
      writes.emplace_back(bytes);
      null_data = null_data || bytes.data() == nullptr;
    }
  } host;
  // The host receives standard output only while it is attached. The null host goes back before
  // the local host goes out of scope.
  m.attach(&host);
  Write("");
  WriteLn();
  WriteLn("ab");
  Write(std::string_view());
  m.attach(&pc::null_host());
  // The empty Write and the empty string_view never reach the host. WriteLn("ab") sends its text
  // and the line end as two separate writes.
  EXPECT_EQ(host.writes, (std::vector<std::string>{"\r\n", "ab", "\r\n"}));
  EXPECT_FALSE(host.null_data);
}

TEST_F(RuntimeTest, KeyPeekLeavesTheKeyWaiting) {
  EXPECT_FALSE(m.bios.key_waiting());
  // One pushed key is seen by each of three checks, so key_waiting does not take it from the
  // queue.
  m.push_key(0x3920);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.bios.key_waiting());
}

}  // namespace
