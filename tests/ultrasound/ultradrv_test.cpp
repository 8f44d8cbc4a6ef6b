/*
 * Tests the driver's entry points against the emulated card. They cover parsing the ULTRASND
 * setting and loading it from the environment, probing, and open, reset and close with injected
 * card faults. They also cover DRAM and voice allocation, the bounds of DRAM access, tolerance of
 * out-of-range arguments, and concurrent use by a mixer thread and foreground calls. Card-backed
 * tests use helpers from the card fixture, and the parameterized suite names each case through
 * PrintTo and its name field.
 */
#include "ultrasound/ultradrv.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // setenv, unsetenv

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "card_fixture.h"

namespace ultrasound::testing {
namespace {

// All five fields must match; used by both the parse and the environment tests.
bool same(const Ultra_CFG& a, const Ultra_CFG& b) {
  return a.Base_Port == b.Base_Port && a.Dram_DMA_Chan == b.Dram_DMA_Chan &&
         a.ADC_DMA_Chan == b.ADC_DMA_Chan && a.GF1_IRQ_Num == b.GF1_IRQ_Num &&
         a.MIDI_IRQ_Num == b.MIDI_IRQ_Num;
}

struct GoodValue {
  const char* text;
  Ultra_CFG config;
};

TEST(ParseUltrasnd, AcceptsWellFormedValues) {
  // The port is read as hex, the DMA and IRQ fields as decimal, and one leading zero before a
  // single digit (07, 01) is accepted.
  for (const GoodValue& c : {GoodValue{"240,1,1,11,5", {0x240, 1, 1, 11, 5}},
                             GoodValue{"210,7,7,2,15", {0x210, 7, 7, 2, 15}},
                             GoodValue{"260,3,5,07,9", {0x260, 3, 5, 7, 9}},
                             GoodValue{"220,01,6,12,12", {0x220, 1, 6, 12, 12}}}) {
    SCOPED_TRACE(c.text);
    const auto got = ParseUltrasnd(c.text);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(same(*got, c.config));
  }
}

TEST(ParseUltrasnd, RefusesMalformedValues) {
  // The cases require exactly five comma-separated fields with no spaces, signs or prefixes, a
  // three-digit hex port from 210 to 260 in steps of 10, DMA channels from 1 to 7, and IRQs
  // neither 1 nor 16 nor written as 011.
  for (const char* text : {"",
                           "240",
                           "240,1,1,11",
                           "240,1,1,11,5,",
                           "240,1,1,11,5,3",
                           ",240,1,1,11,5",
                           "240,,1,11,5",
                           " 240,1,1,11,5",
                           "240, 1,1,11,5",
                           "240,1,1,11,5 ",
                           "240,1,1,11,5x",
                           "0x240,1,1,11,5",
                           "0240,1,1,11,5",
                           "200,1,1,11,5",
                           "270,1,1,11,5",
                           "245,1,1,11,5",
                           "24,1,1,11,5",
                           "2A0,1,1,11,5",
                           "240,0,1,11,5",
                           "240,8,1,11,5",
                           "240,1,0,11,5",
                           "240,1,1,1,5",
                           "240,1,1,16,5",
                           "240,1,1,11,16",
                           "240,+1,1,11,5",
                           "240,1,1,-11,5",
                           "240,1,1,011,5",
                           "240,1,1,b,5",
                           "240;1;1;11;5"}) {
    EXPECT_FALSE(ParseUltrasnd(text).has_value()) << '"' << text << '"';
  }
}

TEST(UltraDrvInit, ReadsEnvironment) {
  struct Case {
    const char* value;  // nullptr: variable not set
    bool installed;
    Ultra_CFG config;
  };
  for (const Case& c :
       {Case{"240,1,1,11,5", true, {0x240, 1, 1, 11, 5}},
        Case{"250,5,6,7,3", true, {0x250, 5, 6, 7, 3}}, Case{"240,1,1,11", false, {}},
        Case{"garbage", false, {}}, Case{nullptr, false, {}}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    // Both globals are preset to values the case does not expect, so the checks pass only if
    // UltraDrvInit wrote them; a refused or missing value must leave a zeroed config and
    // Ultra_Installed false.
    Ultra_Installed = !c.installed;
    Ultra_Config = {1, 2, 3, 4, 5};
    if (c.value) {
      setenv("ULTRASND", c.value, 1);
    } else {
      unsetenv("ULTRASND");
    }
    UltraDrvInit();
    EXPECT_EQ(Ultra_Installed, c.installed);
    EXPECT_TRUE(same(Ultra_Config, c.config));
  }
  // Removes the variable so that later tests see it unset.
  unsetenv("ULTRASND");
}

using Driver = CardTest;

TEST_F(Driver, VersionAndProbe) {
  EXPECT_FALSE(UltraVersionStr().empty());
  // A freshly set-up card answers at 0x240 only; powering it on at 0x220 moves it there.
  EXPECT_TRUE(UltraProbe(0x240));
  EXPECT_FALSE(UltraProbe(0x220));
  card().power_on(CardSettings{.base_port = 0x220});
  EXPECT_TRUE(UltraProbe(0x220));
  EXPECT_FALSE(UltraProbe(0x240));
}

struct LifecycleCase {
  std::string name;
  CardSettings settings;
  uint16_t port;
  int voices;
  bool opens;
  bool resets;
  bool closes;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverLifecycle : public CardTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(DriverLifecycle, OpenResetCloseAndSilence) {
  const LifecycleCase& c = GetParam();
  // The settings inject faults or move the card, and the config differs from kConfig only in the
  // port tried.
  card().power_on(c.settings);
  Ultra_CFG config = kConfig;
  config.Base_Port = c.port;
  EXPECT_EQ(UltraOpen(config, c.voices), c.opens);
  EXPECT_EQ(card().is_open(), c.opens);
  if (c.opens) {
    EXPECT_EQ(card().active_voices(), c.voices);
  }
  // Reset succeeds only on an open card whose reset is not made to fail.
  EXPECT_EQ(UltraReset(14), c.resets);

  // Something sounding and a timer running, so close has to silence them.
  load(0, std::vector<int8_t>(101, 100));
  // The voice and timer are started even when open failed, so close must leave silence and no
  // running timer in every case, CloseFails included.
  play(0, 0, 0, 100, Loop_Voice, 44100);
  UltraStartTimer(1, 10);
  // Close succeeds even when open did not; only fail_close makes it return false.
  EXPECT_EQ(UltraClose(), c.closes);
  EXPECT_FALSE(card().timer_running(1));
  const auto out = render(500);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  if (c.closes) {
    EXPECT_FALSE(card().is_open());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverLifecycle,
    ::testing::Values(
        LifecycleCase{"Works", {}, 0x240, 14, true, true, true},
        LifecycleCase{"ThirtyTwoVoices", {}, 0x240, 32, true, true, true},
        LifecycleCase{"PortMismatch", {}, 0x220, 14, false, false, true},
        LifecycleCase{"CardElsewhere", {.base_port = 0x260}, 0x240, 14, false, false, true},
        LifecycleCase{"OpenFails", {.fail_open = true}, 0x240, 14, false, false, true},
        LifecycleCase{"ResetFails", {.fail_reset = true}, 0x240, 14, true, false, true},
        LifecycleCase{"CloseFails", {.fail_close = true}, 0x240, 14, true, true, false},
        LifecycleCase{"NoVoices", {}, 0x240, 0, false, false, true},
        LifecycleCase{"TooManyVoices", {}, 0x240, 33, false, false, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(Driver, ResetRefusesBadVoiceCountAndKeepsState) {
  open(14);
  EXPECT_FALSE(UltraReset(0));
  EXPECT_FALSE(UltraReset(33));
  EXPECT_EQ(card().active_voices(), 14);
  // Resetting to 28 voices changes the output rate to 22050 Hz.
  EXPECT_TRUE(UltraReset(28));
  EXPECT_EQ(card().output_rate(), 22050u);
}

TEST_F(Driver, OpenFreesAllDram) {
  open();
  int32_t first = -1;
  int32_t second = -1;
  ASSERT_TRUE(UltraMemAlloc(1000, first));
  ASSERT_TRUE(UltraMemAlloc(1000, second));
  EXPECT_EQ(first, 0);
  // Blocks are placed one after another from address 0.
  EXPECT_EQ(second, 1000);
  // A location that was never handed out, or a size that does not match the block, is refused.
  EXPECT_FALSE(UltraMemFree(1000, -1));
  EXPECT_FALSE(UltraMemFree(999, second));
  open();
  // Reopening frees all DRAM, so address 0 is handed out again though neither block was freed.
  ASSERT_TRUE(UltraMemAlloc(1000, second));
  EXPECT_EQ(second, 0);
}

TEST_F(Driver, AllocVoiceTakesLowestFreeActiveVoice) {
  open(14);
  for (int expected = 0; expected < 14; ++expected) {
    int voice = -1;
    // A voice of -1 asks for any voice and gets the lowest free one among the 14 active.
    ASSERT_TRUE(UltraAllocVoice(voice));
    EXPECT_EQ(voice, expected);
  }
  int voice = -1;
  EXPECT_FALSE(UltraAllocVoice(voice));
  UltraFreeVoice(5);
  UltraFreeVoice(9);
  voice = -1;
  EXPECT_TRUE(UltraAllocVoice(voice));
  EXPECT_EQ(voice, 5);
  // A value from 0 to 13 asks for that voice and succeeds only while it is free.
  voice = 9;
  EXPECT_TRUE(UltraAllocVoice(voice));
  voice = 9;
  EXPECT_FALSE(UltraAllocVoice(voice)) << "taken twice";
  // Voices at or past the active count, and negatives other than -1, are refused.
  for (int bad : {14, 31, 32, -2, INT_MIN}) {
    voice = bad;
    EXPECT_FALSE(UltraAllocVoice(voice)) << bad;
  }
}

TEST_F(Driver, DownloadPeekAndPokeStayInsideDram) {
  card().power_on(CardSettings{.dram_bytes = 256});
  open();
  const std::vector<uint8_t> bytes{1, 2, 3, 4};
  // Offset 252 plus 4 bytes ends exactly at the 256-byte limit; 253 would run one byte past it.
  EXPECT_TRUE(UltraDownLoad(bytes.data(), 0, 252, 4, true));
  EXPECT_EQ(UltraPeekData(0x240, 252), 1);
  EXPECT_EQ(UltraPeekData(0x240, 255), 4);
  EXPECT_FALSE(UltraDownLoad(bytes.data(), 0, 253, 4, true));
  // An address whose end passes 2^32 is refused as well.
  EXPECT_FALSE(UltraDownLoad(bytes.data(), 0, 0xFFFFFFFF, 4, false));
  EXPECT_FALSE(UltraDownLoad(bytes.data(), 0x80, 0, 4, true)) << "only control 0 is known";
  EXPECT_FALSE(UltraDownLoad(nullptr, 0, 0, 4, true));
  // Byte 253 still holds the value from the first download, so no refused call wrote part of its
  // data.
  EXPECT_EQ(UltraPeekData(0x240, 253), 2) << "a refused download wrote";

  UltraPokeData(0x240, 0, 0x80);
  // Pokes past DRAM or to a port with no card are ignored, and peeks there read 0.
  UltraPokeData(0x240, 256, 0x80);
  UltraPokeData(0x220, 1, 0x80);  // another port: nobody there
  EXPECT_EQ(UltraPeekData(0x240, 0), 0x80);
  EXPECT_EQ(UltraPeekData(0x240, 1), 0);
  EXPECT_EQ(UltraPeekData(0x240, 256), 0);
  EXPECT_EQ(UltraPeekData(0x220, 0), 0);
}

TEST_F(Driver, AnyArgumentIsHarmless) {
  card().power_on(CardSettings{.dram_bytes = 4096});
  open(14);
  load(0, std::vector<int8_t>(4096, 100));
  const std::vector<int> voices{-1, 14, 31, 32, 1000, INT_MIN, INT_MAX};
  const std::vector<uint32_t> addresses{0, 4095, 4096, 0xFFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
  // Every voice in this list is outside the 14 active voices, and each call must be ignored
  // without harm.
  for (const int v : voices) {
    UltraSetBalance(v, 255);
    UltraSetFrequency(v, 0xFFFFFFFF);
    UltraVectorLinearVolume(v, 0xFFFF, 255, 255);
    UltraVoiceOn(v, 0, 0, 100, 0xFF, 44100);
    UltraStopVoice(v);
    UltraFreeVoice(v);
  }
  // Voice 0 with extreme settings on every voice in turn; the mix must stay in bounds.
  int voice = 0;
  // 6 begins by 6 ends by 4 rates give 144 voice starts, including begin past end, addresses past
  // the 4096 bytes of DRAM, and zero and maximum rates; a block is rendered after each begin
  // value.
  for (const uint32_t begin : addresses) {
    for (const uint32_t end : addresses) {
      for (const uint32_t hz : {0u, 1u, 44100u, 0xFFFFFFFFu}) {
        UltraVectorLinearVolume(voice, 0xFFFF, 0, 0);
        UltraSetBalance(voice, 255);
        UltraVoiceOn(voice, begin, end / 2, end, 0xFF, hz);
        voice = (voice + 1) % 14;
      }
    }
    render(64);
  }
  EXPECT_EQ(UltraPeekData(0x240, 0xFFFFFFFF), 0);
  int32_t location = 0;
  EXPECT_FALSE(UltraMemAlloc(0xFFFFFFFF, location));
  EXPECT_FALSE(UltraMemFree(0xFFFFFFFF, INT32_MIN));
  UltraPokeData(0x240, 0xFFFFFFFF, 1);
  // Volume 0xFFFF and balance 255 must leave voice 0 within kMaxVolume and at kMaxPan.
  EXPECT_TRUE(card().voice(0)->volume() <= kMaxVolume);
  EXPECT_EQ(card().voice(0)->pan(), kMaxPan);
}

TEST_F(Driver, ForegroundCallsAndMixerShareTheLock) {
  // Meant for thread sanitizer builds: the mixer thread and the program's calls must not race.
  open();
  load(0, std::vector<int8_t>(101, 100));
  // Renders on its own thread while the loop below changes voices and DRAM.
  std::thread mixer([] {
    for (int i = 0; i < 200; ++i) render(256);
  });
  for (int i = 0; i < 2000; ++i) {
    const int voice = i % 14;
    play(voice, 0, 0, 100, Loop_Voice, 8000 + uint32_t(i));
    UltraVectorLinearVolume(voice, uint16_t(i % 512), uint8_t(i % 64), 0);
    if (i % 3 == 0) UltraStopVoice(voice);
    UltraPokeData(0x240, uint32_t(i % 100), uint8_t(i));
  }
  mixer.join();
  // Rendering 200 blocks of 256 frames must bring the sample clock to exactly 51200, so no mixer
  // block was lost or counted twice.
  EXPECT_EQ(card().sample_clock(), 200u * 256);
}

}  // namespace
}  // namespace ultrasound::testing
