// The window's audio level applied to the card's samples.
#include "host/window/volume.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

TEST(Volume, ScalesTheAmplitudeByThePercentage) {
  // The card's samples cover both ends of the int16 range, small values of either sign, one and
  // zero.
  const std::vector<int16_t> card = {32767, -32768, 1000, -1000, 1, 0};
  struct Case {
    int percent;
    std::vector<int16_t> out;
  };
  // At 1%, 32767 gives 327 and -32768 gives -327, not -328, so the expected values truncate toward
  // zero.
  for (const Case& c :
       {Case{100, card}, Case{0, {0, 0, 0, 0, 0, 0}}, Case{50, {16383, -16384, 500, -500, 0, 0}},
        Case{1, {327, -327, 10, -10, 0, 0}}}) {
    // Each case scales a fresh copy, because apply_volume changes the samples in place.
    std::vector<int16_t> samples = card;
    apply_volume(samples.data(), samples.size(), c.percent);
    EXPECT_EQ(samples, c.out) << c.percent << "%";
  }
}

}  // namespace
}  // namespace host
