// Shared set-up for the card tests: a card at power-on, opened through the driver, and helpers
// to load bytes, start a voice and look at what the mixer produces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace ultrasound::testing {

class CardTest : public ::testing::Test {
 protected:
  static constexpr Ultra_CFG kConfig{0x240, 1, 1, 11, 5};

  void SetUp() override { card().power_on(CardSettings{}); }
  // Leaves no handler or running voice behind for the next test.
  void TearDown() override { card().power_on(CardSettings{}); }

  static void open(int voices = 14) {
    Ultra_CFG config = kConfig;
    ASSERT_TRUE(UltraOpen(config, voices));
  }
  static void load(uint32_t address, const std::vector<int8_t>& bytes) {
    ASSERT_TRUE(UltraDownLoad(bytes.data(), 0, address, uint16_t(bytes.size()), true));
  }
  // Starts `voice` at full volume (reached within 1 ms) on the given pan.
  static void play(int voice, uint32_t begin, uint32_t loop_start, uint32_t end, uint8_t mode,
                   uint32_t hz, uint8_t pan = kCentrePan) {
    UltraSetBalance(voice, pan);
    UltraVectorLinearVolume(voice, kMaxVolume, kFastestRamp, 0);
    UltraVoiceOn(voice, begin, loop_start, end, mode, hz);
  }
  static std::vector<int16_t> render(size_t frames) { return card().render(frames); }
  // One side of interleaved stereo: 0 left, 1 right.
  static std::vector<int16_t> side(const std::vector<int16_t>& stereo, int which) {
    std::vector<int16_t> out;
    for (size_t i = size_t(which); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
  }
};

}  // namespace ultrasound::testing
