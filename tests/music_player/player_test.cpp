// The player's life cycle and its walk through the song: row and effect ticks, speed, jumps,
// breaks, the song's end and restart.
#include <string>
#include <vector>

#include "player_fixture.h"

namespace korb_test {
namespace {

// Its address identifies the handler installed before the player, so the tests can check that it
// is swapped out and later restored.
void SavedHandler() {}

// The ticks of a voice's trace that start a note: with a note in every row, the row ticks.
std::vector<int> row_ticks(const std::string& trace) {
  std::vector<int> ticks;
  size_t at = 0;
  while ((at = trace.find("VoiceOn", at)) != std::string::npos) {
    // The first line has no newline before it, so rfind gives npos and parsing starts at 0; stoi
    // reads the leading tick number and stops at the space.
    const size_t line = trace.rfind('\n', at);
    ticks.push_back(std::stoi(trace.substr(line == std::string::npos ? 0 : line + 1)));
    // Step past this match so the next find moves on to the following VoiceOn.
    ++at;
  }
  return ticks;
}

using Lifecycle = PlayerTest;

TEST_F(Lifecycle, PreparesFourVoicesThenInstallsTheHandlerWithTheTimerStopped) {
  fake_driver::reset(14, SavedHandler);
  ASSERT_TRUE(InitMODPlay(true, mod));
  // Each voice is allocated, set to volume 127 at rate 63 and panned, and the pans run 1, 14, 14,
  // 1 in voice order; the timer is stopped before the handler goes in.
  const std::vector<std::string> expected = {"AllocVoice 0", "v0 Volume 127 63 0", "v0 Balance 1",
                                             "AllocVoice 1", "v1 Volume 127 63 0", "v1 Balance 14",
                                             "AllocVoice 2", "v2 Volume 127 63 0", "v2 Balance 14",
                                             "AllocVoice 3", "v3 Volume 127 63 0", "v3 Balance 1",
                                             "StopTimer 1",  "Timer1Handler"};
  EXPECT_EQ(fake_driver::take(), expected);
  // The swap has left the player's own handler installed in place of SavedHandler.
  EXPECT_NE(fake_driver::handler(), &SavedHandler);
  // UltVoice is read from index 1 here: index 1 holds voice 0 and index 4 holds voice 3.
  EXPECT_EQ(UltVoice[1], 0);
  EXPECT_EQ(UltVoice[4], 3);

  StartMod();
  EXPECT_EQ(fake_driver::take(), std::vector<std::string>({"StartTimer 1 249"}));
  ShutMODPlay();
  // Shutdown stops the timer, swaps the saved handler back, then stops, centres, silences and
  // frees each voice in order.
  const std::vector<std::string> shut = {"StopTimer 1",      "Timer1Handler",    "v0 StopVoice",
                                         "v0 Balance 7",     "v0 Volume 0 63 0", "v0 FreeVoice",
                                         "v1 StopVoice",     "v1 Balance 7",     "v1 Volume 0 63 0",
                                         "v1 FreeVoice",     "v2 StopVoice",     "v2 Balance 7",
                                         "v2 Volume 0 63 0", "v2 FreeVoice",     "v3 StopVoice",
                                         "v3 Balance 7",     "v3 Volume 0 63 0", "v3 FreeVoice"};
  EXPECT_EQ(fake_driver::take(), shut);
  EXPECT_EQ(fake_driver::handler(), &SavedHandler);
  ShutMODPlay();  // nothing is held any more
  // A second shutdown still stops the timer but neither swaps the handler nor touches any voice.
  EXPECT_EQ(fake_driver::take(), std::vector<std::string>({"StopTimer 1"}));
}

TEST_F(Lifecycle, FailedInitGivesBackOnlyTheVoicesItGot) {
  // Only two voices can be handed out, so the third AllocVoice fails.
  fake_driver::reset(2, SavedHandler);
  EXPECT_FALSE(InitMODPlay(true, mod));
  EXPECT_EQ(fake_driver::take().back(), "AllocVoice none");
  EXPECT_EQ(fake_driver::handler(), &SavedHandler);
  StopMod();
  ShutMODPlay();
  // StopMod and ShutMODPlay each stop the timer, and only voices 0 and 1, the two that were
  // allocated, are released.
  const std::vector<std::string> shut = {
      "StopTimer 1",  "StopTimer 1",  "v0 StopVoice", "v0 Balance 7",     "v0 Volume 0 63 0",
      "v0 FreeVoice", "v1 StopVoice", "v1 Balance 7", "v1 Volume 0 63 0", "v1 FreeVoice"};
  EXPECT_EQ(fake_driver::take(), shut);
  EXPECT_EQ(fake_driver::handler(), &SavedHandler);
}

TEST_F(Lifecycle, ShutdownWithoutInitTouchesNoVoiceAndNoHandler) {
  fake_driver::reset(14, SavedHandler);
  StopMod();
  ShutMODPlay();
  EXPECT_EQ(fake_driver::take(), std::vector<std::string>({"StopTimer 1", "StopTimer 1"}));
  EXPECT_EQ(fake_driver::handler(), &SavedHandler);
}

// The player's copy of the module refers to the caller's pattern blocks until it shuts down,
// so DumpMODFile then frees them.
TEST_F(Lifecycle, ShutdownLetsGoOfThePatternBlocks) {
  put(0, 0, 0, 428, 1, 0, 0);
  start();
  // Two owners: the caller's Sheet and the player's copy of the module.
  EXPECT_EQ(mod.Score[0].Patt.use_count(), 2);
  ShutMODPlay();
  EXPECT_EQ(mod.Score[0].Patt.use_count(), 1);
}

TEST_F(Lifecycle, MasterVolumeTakesEffectAtTheNextVolumeSend) {
  struct Case {
    uint8_t master;
    const char* sent;
  };
  // Instrument 1 has volume 40, so each case expects the card volume for 40 at that master; master
  // 200 sends the same 353 as master 10.
  for (const Case& c : {Case{0, "7 Volume 0 63 0\n"}, Case{5, "7 Volume 176 63 0\n"},
                        Case{10, "7 Volume 353 63 0\n"}, Case{200, "7 Volume 353 63 0\n"}}) {
    SCOPED_TRACE(int(c.master));
    put(0, 0, 0, 428, 1, 0, 0);
    start();
    run(6);
    SetMODVolume(c.master);
    // start() reset ticks_run to 0 and run(6) advanced it to 6, so this call is tick 7, the next
    // row tick and the first volume send after the change.
    EXPECT_EQ(run(1), c.sent);
    ShutMODPlay();
  }
}

TEST_F(PlayerTest, FirstCallIsARowTickThenEverySixth) {
  for (int row = 0; row < 4; ++row) put(0, row, 1, 428, 1, 0, 0);
  start();
  // At the default speed of 6, rows land on ticks 1, 7, 13 and 19.
  EXPECT_EQ(row_ticks(run(24, 1)), std::vector<int>({1, 7, 13, 19}));
}

TEST_F(PlayerTest, SpeedSetsTicksPerRow) {
  struct Case {
    uint8_t arg;
    int ticks;
    std::vector<int> rows;
  };
  for (const Case& c :
       {Case{1, 4, {1, 2, 3, 4}}, Case{3, 10, {1, 4, 7, 10}}, Case{0, 520, {1, 257, 513}}}) {
    SCOPED_TRACE(int(c.arg));
    for (int row = 0; row < 4; ++row) put(0, row, 1, 428, 1, 0, 0);
    put(0, 0, 2, 0, 0, 0xF, c.arg);
    start();
    EXPECT_EQ(row_ticks(run(c.ticks, 1)), c.rows);
    ShutMODPlay();
  }
}

TEST_F(PlayerTest, StartModAgainRestartsAtTheFirstRowAtSpeed6) {
  for (int row = 0; row < 8; ++row) put(0, row, 1, int16_t(400 + row), 1, 0, 0);
  put(0, 1, 2, 0, 0, 0xF, 3);
  start();
  // Row 0 plays at tick 1, row 1 at tick 7 sets speed 3, so row 2 comes at tick 10.
  EXPECT_EQ(row_ticks(run(11, 1)), std::vector<int>({1, 7, 10}));
  // Restarting mid-song goes back to row 0 at speed 6: rows land at 12 and 18, then row 1's speed
  // 3 gives 21, 24 and 27.
  StartMod();
  const std::string trace = run(18, 1);
  EXPECT_EQ(row_ticks(trace), std::vector<int>({12, 18, 21, 24, 27}));
  EXPECT_NE(trace.find("12 VoiceOn 1001 1001 2001 0 8949"), std::string::npos);  // row 0 again
}

// Order entries 0, 1 and 2 play patterns whose first rows sound 428, 400 and 500 on channel 0;
// row 1 of pattern 0 sounds 450. What row 0 of order 0 holds decides what tick 7 plays.
TEST_F(PlayerTest, JumpAndBreakChooseTheNextRow) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Note>> row0;  // track, note
    const char* tick7;
  };
  const Note jump2{0, 0, 0xB, 2};
  const Note brk{0, 0, 0xD, 0x20};
  // The tick-7 frequencies: 7955 is row 1's period 450, 7159 is order 2's period 500, and 8949 is
  // order 1's period 400; 130 wraps to order 2.
  const std::vector<Case> cases = {
      {"no jump: the next row", {}, "7 VoiceOn 1001 1001 2001 0 7955\n"},
      {"jump in channel 0 beats a break in channel 2",
       {{0, Note{1, 428, 0xB, 2}}, {2, brk}},
       "7 VoiceOn 1001 1001 2001 0 7159\n"},
      {"break in channel 1 beats a jump in channel 3",
       {{1, brk}, {3, jump2}},
       "7 VoiceOn 1001 1001 2001 0 8949\n"},
      {"jump argument wraps at 128",
       {{2, Note{0, 0, 0xB, 130}}},
       "7 VoiceOn 1001 1001 2001 0 7159\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mod.SongLen = 3;
    put(0, 0, 0, 428, 1, 0, 0);
    put(0, 1, 0, 450, 1, 0, 0);
    put(1, 0, 0, 400, 1, 0, 0);
    put(1, 32, 0, 480, 1, 0, 0);  // a break never lands here
    put(2, 0, 0, 500, 1, 0, 0);
    // The cases reuse the fixture's mod, so tracks 1 to 3 of row 0 are cleared to drop the
    // previous case's effects.
    for (int t = 1; t < 4; ++t) at(0, 0, t) = Note{};
    for (const auto& [track, note] : c.row0) at(0, 0, track) = note;
    start();
    const std::string trace = run(7);
    EXPECT_NE(trace.find(c.tick7), std::string::npos) << trace;
    ShutMODPlay();
  }
}

// Orders 0 and 1 play one pattern whose first row breaks, so each lasts one row.
TEST_F(PlayerTest, SongEndStopsTheTimerAndSilencesEveryVoice) {
  mod.SongLen = 2;
  mod.EndJump = 127;
  put(0, 0, 0, 428, 1, 0, 0);
  put(0, 0, 1, 0, 0, 0xD, 0);
  // Copying the Sheet shares the same pattern block, so order 1 also breaks after its first row.
  mod.Score[1] = mod.Score[0];
  start();
  // Ticks 1 and 7 play orders 0 and 1, so tick 13 is the row tick past the last order.
  run(12);
  const std::string stop =
      "StopTimer 1\n"
      "v0 Volume 0 63 0\nv0 StopVoice\nv1 Volume 0 63 0\nv1 StopVoice\n"
      "v2 Volume 0 63 0\nv2 StopVoice\nv3 Volume 0 63 0\nv3 StopVoice\n";
  std::string expected13, expected14;
  // Puts the tick number in front of every line of stop.
  for (size_t from = 0, nl; (nl = stop.find('\n', from)) != std::string::npos; from = nl + 1) {
    expected13 += "13 " + stop.substr(from, nl + 1 - from);
    expected14 += "14 " + stop.substr(from, nl + 1 - from);
  }
  // Voice -1 keeps every voice's lines with their vN prefix.
  EXPECT_EQ(run(1, -1), expected13);
  EXPECT_FALSE(fake_driver::timer1_running());
  // run_timer1 calls the handler even though the timer is stopped, so this is one more row tick
  // past the end.
  EXPECT_EQ(run(1, -1), expected14);  // a further row tick ends the song again
}

TEST_F(PlayerTest, SongEndRestartsAtEndJump) {
  struct Case {
    const char* name;
    uint8_t song_len, end_jump;
    Note last;  // the effect on order 1's only row
    const char* tick13;
  };
  for (const Case& c : {
           // Jumping to order 127 in a 128-order song ends the song at tick 13 just as running off
           // the last order does, and EndJump then restarts playback or stops it.
           Case{"restart at order 0", 2, 0, Note{0, 0, 0xD, 0}, "13 VoiceOn 1001 1001 2001 0 8363"},
           Case{"restart at order 1", 2, 1, Note{0, 0, 0xD, 0}, "13 VoiceOn 1001 1001 2001 0 8949"},
           Case{"128 orders end at order 127", 128, 0, Note{0, 0, 0xB, 127},
                "13 VoiceOn 1001 1001 2001 0 8363"},
           Case{"128 orders stop at order 127", 128, 127, Note{0, 0, 0xB, 127}, "13 StopTimer 1"},
       }) {
    SCOPED_TRACE(c.name);
    mod.SongLen = c.song_len;
    mod.EndJump = c.end_jump;
    put(0, 0, 0, 428, 1, 0, 0);
    put(0, 0, 1, 0, 0, 0xD, 0);
    put(1, 0, 0, 400, 1, 0, 0);
    // Each case's ending effect goes on track 1 of order 1's only row.
    at(1, 0, 1) = c.last;
    start();
    const std::string trace = run(13);
    EXPECT_NE(trace.find(c.tick13), std::string::npos) << trace;
    ShutMODPlay();
  }
}

TEST_F(PlayerTest, AnOrderWithoutPatternPlaysEmptyRows) {
  mod.SongLen = 3;
  put(0, 0, 0, 428, 1, 0, 0);
  put(0, 0, 1, 0, 0, 0xD, 0);
  mod.Score[1].Num = 7;  // no block
  start();
  run(6);
  // Ticks 7, 13 and 19 are row ticks of the order without a block: each sends one volume line and
  // no VoiceOn, and effect ticks send nothing.
  EXPECT_EQ(run(13), "7 Volume 318 63 0\n13 Volume 318 63 0\n19 Volume 318 63 0\n");
}

}  // namespace
}  // namespace korb_test
