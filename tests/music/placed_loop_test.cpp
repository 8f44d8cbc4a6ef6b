// A looped sample as the loader places it, played on the emulated card: across the loop's
// wrap the sound goes on as the waveform does, although the byte after the loop's end in
// the card's memory is a guard byte that differs from the loop's first byte.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "card_setup.h"
#include "mod_builder.h"
#include "music/modfile.h"
#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

using korb_test::ModBuilder;
using ultrasound::card;

constexpr int kPeriodBytes = 32;

// The file's bytes of a sample: the two bytes the loader drops, then `periods` periods of a
// sine. The last byte (-20) differs from the first of every period (0).
std::vector<int8_t> sine_sample(int periods) {
  std::vector<int8_t> bytes{0, 0};
  for (int i = 0; i < periods * kPeriodBytes; ++i) {
    bytes.push_back(int8_t(std::lround(100 * std::sin(2 * std::numbers::pi * i / kPeriodBytes))));
  }
  return bytes;
}

class PlacedLoop : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override { korb_test::open_card_for_music(); }
  void TearDown() override { card().power_on(ultrasound::CardSettings{}); }
};

// Instrument 1 plays four periods and loops the last three, to the sample's end; instrument
// 2 holds eight periods straight. Played at the same rate, one on each side, the two sides
// must be equal frame for frame until instrument 2 runs out.
TEST_P(PlacedLoop, SoundsAsTheWaveformAcrossTheWrap) {
  ModBuilder b;
  b.samples[0] = {"looped", 65, 0, 64, 17, 48};  // loop: placed bytes 32 to 128, the end
  b.data[0] = sine_sample(4);
  b.samples[1] = {"straight", 129, 0, 64, 0, 0};
  b.data[1] = sine_sample(8);
  MODFile mod;
  ASSERT_TRUE(korb_test::load_module(b.bytes(), mod));
  const Instrument& looped = mod.Instr[1];
  const Instrument& straight = mod.Instr[2];
  ASSERT_EQ(looped.IRepNd, looped.IMemLoc + looped.ILen);
  ASSERT_NE(card().dram().peek(uint32_t(looped.IRepNd)),
            card().dram().peek(uint32_t(looped.IRepSt)));

  const uint32_t hz = GetParam();
  const auto start = [&](int voice, const Instrument& in, uint8_t pan) {
    // As the player starts a note: a one-shot plays to the end of its sample.
    const auto begin = uint32_t(in.IMemLoc);
    const bool loops = in.IMode != 0;
    UltraSetBalance(voice, pan);
    UltraVectorLinearVolume(voice, ultrasound::kMaxVolume, ultrasound::kFastestRamp, 0);
    UltraVoiceOn(voice, begin, loops ? uint32_t(in.IRepSt) : begin,
                 loops ? uint32_t(in.IRepNd) : begin + uint32_t(in.ILen), in.IMode, hz);
  };
  start(0, looped, 0);
  start(1, straight, ultrasound::kMaxPan);
  // Frames while the straight sample's last step is still ahead: by then the looped one has
  // wrapped twice, at placed bytes 128 and 224.
  const auto frames = size_t((straight.ILen - 1) * 44100.0 / hz);
  const std::vector<int16_t> out = card().render(frames);
  for (size_t i = 0; i < frames; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
  DumpMODFile(mod);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlacedLoop, ::testing::Values(8363u, 31677u, 62799u),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

}  // namespace
