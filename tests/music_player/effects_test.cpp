// Per-tick traces of channel 0 for each effect, at speed 6 (row ticks 1, 7, 13, ...) and
// master volume 9, where a channel volume v is sent as card volume B[v] (40 -> 318).
// NTSC rates: period 428 -> 8363 Hz, 400 -> 8949, 113 -> 31677, 856 -> 4182.
#include <ostream>
#include <string>
#include <vector>

#include "player_fixture.h"

namespace korb_test {
namespace {

// One cell of channel 0. Each cell is handed to the fixture's put with 0 as its first and third
// arguments. Braced lists give the fields in this order: row, period, inst, effect, arg.
struct Cell {
  // At speed 6 a row begins on tick 1 + 6 × row, so row 2 starts on tick 13 of the trace.
  int row;
  // A period of 0 starts no note, and the effect acts on the note already sounding. A nonzero
  // period with a slide or portamento effect still may not start a note, as the traces show.
  int16_t period;
  // Instrument 0 keeps the channel's earlier instrument, and there is none before the first
  // numbered one. Effect and argument are packed as in a MOD cell, e.g. 0xE with 0x93 is retrigger
  // every 3 ticks.
  uint8_t inst, effect, arg;
};

// One parameterised run: the cells are put, the player is started, and `ticks` ticks are run.
struct EffectCase {
  // Names the generated test and is all that PrintTo prints. It must stay unique and use only
  // letters, digits or underscores.
  const char* name;
  std::vector<Cell> cells;  // channel 0 of order 0
  // The run stops after this many ticks, so calls the player would make later are never compared.
  int ticks;
  // The exact text run() returns: one line per card call, as the tick, the call name and its
  // arguments. Any extra, missing or reordered call fails the comparison.
  const char* trace;
};

// googletest calls this to show a parameter in failure messages and test listings, so only the
// case name appears instead of a dump of the struct's bytes.
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.name;
}

// The player fixture with a parameter. Each case gets its own fixture, with SetUp and TearDown
// around it, so no player or card state carries from one case to the next.
class EffectTrace : public PlayerTest, public ::testing::WithParamInterface<EffectCase> {};

// Every case runs this same body; only the cells, the tick count and the expected trace differ.
TEST_P(EffectTrace, MatchesTheExpectedCalls) {
  // All cells are placed before start(). Each trace begins on tick 1 with the row-0 note, or with
  // the vibrato step that comes before it.
  for (const Cell& c : GetParam().cells) put(0, c.row, 0, c.period, c.inst, c.effect, c.arg);
  start();
  // Compares the whole trace at once, so a mismatch reports both strings in full.
  EXPECT_EQ(run(GetParam().ticks), GetParam().trace);
}

// Worked example, SlideUpStopsAt113: period 120 starts at 29830 Hz. Slide 1 with argument 5 takes
// 5 off the period each tick after the row's first. Tick 7 gives 115 (31126 Hz). Tick 8 would give
// 110 and stops at 113 (31677 Hz). Ticks 9 to 12 send nothing, because the period no longer
// changes.
const EffectCase kCases[] = {
    {"SlideUpStopsAt113",
     {{0, 120, 1, 0, 0}, {1, 300, 0, 0x1, 5}},  // the row's note does not start
     12,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 29830\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 31126\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 31677\n"},
    {"SlideDownStopsAt856",
     {{0, 850, 1, 0, 0}, {1, 0, 0, 0x2, 4}},
     12,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 4211\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 4192\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 4182\n"},
    {"SlideWithArgumentZeroStartsTheNoteAndKeepsTheSlide",
     {{0, 428, 1, 0, 0}, {1, 0, 0, 0x1, 4}, {2, 500, 0, 0x1, 0}},
     14,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 8442\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 8523\n"
     "9 SetFrequency 8605\n"
     "10 SetFrequency 8688\n"
     "11 SetFrequency 8773\n"
     "12 SetFrequency 8860\n"
     "13 StopVoice\n"
     "13 VoiceOn 1001 1001 2001 0 7159\n"
     "13 Volume 318 63 0\n"
     "14 SetFrequency 7217\n"},
    {"PortamentoSlidesToTheRowsNoteWithoutStartingIt",
     {{0, 428, 1, 0, 0}, {1, 400, 0, 0x3, 16}, {2, 440, 0, 0x3, 0}},
     16,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 8688\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 8949\n"
     "13 SetFrequency 8605\n"
     "13 Volume 318 63 0\n"
     "14 SetFrequency 8286\n"
     "15 SetFrequency 8135\n"},
    {"PortamentoTargetIsClampedTo856",
     {{0, 428, 1, 0, 0}, {1, 1000, 0, 0x3, 255}},
     9,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 5241\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 4182\n"},
    {"PortamentoAndVolumeSlideKeepTheEarlierStep",
     {{0, 428, 1, 0, 0}, {1, 436, 0, 0x3, 4}, {2, 460, 0, 0x5, 0x02}},
     16,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 8286\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 8210\n"
     "13 SetFrequency 8135\n"
     "13 Volume 312 63 0\n"
     "14 SetFrequency 8062\n"
     "14 Volume 307 63 0\n"
     "15 SetFrequency 7990\n"
     "15 Volume 303 63 0\n"
     "16 SetFrequency 7919\n"
     "16 Volume 297 63 0\n"},
    {"VibratoStartsAtItsLowestPitchOffset",  // the row's step comes before its note: period 0
     {{0, 428, 1, 0x4, 0x48}},
     6,
     "1 SetFrequency 31677\n"
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "2 SetFrequency 8482\n"
     "3 SetFrequency 8462\n"
     "4 SetFrequency 8462\n"
     "5 SetFrequency 8442\n"
     "6 SetFrequency 8422\n"},
    {"VibratoStaysAt113AtTheTop",
     {{0, 115, 1, 0x4, 0x0F}},
     3,
     "1 SetFrequency 31677\n"
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 31126\n"
     "1 Volume 318 63 0\n"
     "2 SetFrequency 31677\n"
     "3 SetFrequency 31677\n"},
    {"VibratoStaysAt856AtTheBottom",  // positions 0, 15, 30, 45: offsets -13, -8, -1, +6
     {{0, 852, 1, 0, 0}, {1, 0, 0, 0x4, 0xFF}},
     10,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 4201\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 4266\n"
     "7 Volume 318 63 0\n"
     "8 SetFrequency 4241\n"
     "9 SetFrequency 4206\n"
     "10 SetFrequency 4182\n"},
    {"VibratoAndVolumeSlideGoOnFromTheVibrato",
     {{0, 428, 1, 0x4, 0x48}, {1, 0, 0, 0x6, 0x01}},
     9,
     "1 SetFrequency 31677\n"
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "2 SetFrequency 8482\n"
     "3 SetFrequency 8462\n"
     "4 SetFrequency 8462\n"
     "5 SetFrequency 8442\n"
     "6 SetFrequency 8422\n"
     "7 SetFrequency 8403\n"
     "7 Volume 315 63 0\n"
     "8 SetFrequency 8383\n"
     "8 Volume 312 63 0\n"
     "9 SetFrequency 8363\n"
     "9 Volume 309 63 0\n"},
    {"VolumeSlideUpByTheHighNibbleOnlyDownByTheLowOne",
     {{0, 428, 1, 0xA, 0x34}, {1, 0, 0, 0xA, 0x0F}, {2, 0, 0, 0xA, 0xF0}},
     18,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 327 63 0\n"
     "2 Volume 334 63 0\n"
     "3 Volume 342 63 0\n"
     "4 Volume 351 63 0\n"
     "5 Volume 358 63 0\n"
     "6 Volume 366 63 0\n"
     "7 Volume 327 63 0\n"
     "8 Volume 189 63 0\n"
     "9 Volume 96 63 0\n"
     "10 Volume 0 63 0\n"
     "11 Volume 0 63 0\n"
     "12 Volume 0 63 0\n"
     "13 Volume 150 63 0\n"
     "14 Volume 291 63 0\n"
     "15 Volume 333 63 0\n"
     "16 Volume 372 63 0\n"
     "17 Volume 381 63 0\n"
     "18 Volume 381 63 0\n"},
    {"SetVolumeIsAtMost64",
     {{0, 428, 1, 0xC, 80}, {1, 0, 0, 0xC, 16}},
     8,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 381 63 0\n"
     "7 Volume 153 63 0\n"},
    {"SampleOffsetBeyondTheLengthStartsAtTheFirstByte",
     {{0, 428, 1, 0x9, 2}, {1, 428, 0, 0x9, 4}, {2, 428, 2, 0x9, 1}},
     13,
     "1 StopVoice\n"
     "1 VoiceOn 1513 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 StopVoice\n"
     "7 VoiceOn 1001 1001 2001 0 8363\n"
     "7 Volume 318 63 0\n"
     "13 StopVoice\n"
     "13 VoiceOn 3257 3101 5001 8 8363\n"
     "13 Volume 381 63 0\n"},
    {"RetriggerRestartsOnlyWithinTheRow",
     {{0, 428, 1, 0xE, 0x93}, {1, 400, 0, 0xE, 0x97}},
     13,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "4 StopVoice\n"
     "4 VoiceOn 1001 1001 2001 0 8363\n"
     "7 StopVoice\n"
     "7 VoiceOn 1001 1001 2001 0 8949\n"
     "7 Volume 318 63 0\n"
     "13 Volume 318 63 0\n"},
    {"FineSlidesAndFineVolumeActOnceOnTheRow",
     {{0, 428, 1, 0, 0},
      {1, 300, 0, 0xE, 0x13},
      {2, 300, 0, 0xE, 0x25},
      {3, 0, 0, 0xE, 0xA9},
      {4, 0, 0, 0xE, 0xBF}},
     30,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 SetFrequency 8422\n"
     "7 Volume 318 63 0\n"
     "13 SetFrequency 8325\n"
     "13 Volume 318 63 0\n"
     "19 Volume 342 63 0\n"
     "25 Volume 303 63 0\n"},
    {"SpeedOf127OrMoreLeavesTheRunningEffect",
     {{0, 428, 1, 0xA, 0x01}, {1, 0, 0, 0xF, 0x80}},
     13,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 315 63 0\n"
     "2 Volume 312 63 0\n"
     "3 Volume 309 63 0\n"
     "4 Volume 307 63 0\n"
     "5 Volume 306 63 0\n"
     "6 Volume 303 63 0\n"
     "7 Volume 303 63 0\n"
     "8 Volume 300 63 0\n"
     "9 Volume 297 63 0\n"
     "10 Volume 294 63 0\n"
     "11 Volume 291 63 0\n"
     "12 Volume 192 63 0\n"
     "13 Volume 192 63 0\n"},
    {"InstrumentNumbersAbove31KeepTheInstrumentAndItsVolume",
     {{0, 428, 1, 0xC, 32}, {1, 400, 40, 0, 0}},
     7,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 297 63 0\n"
     "7 StopVoice\n"
     "7 VoiceOn 1001 1001 2001 0 8949\n"
     "7 Volume 297 63 0\n"},
    {"DefaultVolumeAbove64PlaysAs64",
     {{0, 428, 4, 0, 0}},
     1,
     "1 StopVoice\n"
     "1 VoiceOn 6001 6001 6501 0 8363\n"
     "1 Volume 381 63 0\n"},
    {"PeriodsOutsideTheTableTakeItsNearestEnd",
     {{0, 1000, 1, 0, 0}, {1, 40, 0, 0, 0}},
     7,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 3942\n"
     "1 Volume 318 63 0\n"
     "7 StopVoice\n"
     "7 VoiceOn 1001 1001 2001 0 62799\n"
     "7 Volume 318 63 0\n"},
    {"NoteOnAnInstrumentWithoutDataSilencesTheVoice",
     {{0, 428, 1, 0, 0}, {1, 428, 3, 0, 0}},
     7,
     "1 StopVoice\n"
     "1 VoiceOn 1001 1001 2001 0 8363\n"
     "1 Volume 318 63 0\n"
     "7 StopVoice\n"
     "7 Volume 291 63 0\n"},
    {"NoteBeforeAnyInstrumentPlaysNothing",
     {{0, 428, 0, 0, 0}},
     1,
     "1 StopVoice\n"
     "1 Volume 381 63 0\n"},
};

// Names each instance after its case, e.g.
// Player/EffectTrace.MatchesTheExpectedCalls/SlideUpStopsAt113. Adding a case means adding an
// element to kCases with a fresh name.
INSTANTIATE_TEST_SUITE_P(Player, EffectTrace, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korb_test
