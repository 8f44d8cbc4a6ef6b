#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "card_fixture.h"

namespace ultrasound::testing {
namespace {

// One period of a sine in `length` bytes plus the guard byte, which repeats the first.
std::vector<int8_t> sine_period(size_t length) {
  std::vector<int8_t> bytes(length + 1);
  for (size_t i = 0; i <= length; ++i) {
    bytes[i] =
        int8_t(std::lround(100 * std::sin(2 * std::numbers::pi * double(i) / double(length))));
  }
  return bytes;
}

// Frequency from the first and last rising zero crossings, interpolated between frames.
double measured_hz(const std::vector<int16_t>& mono, double rate) {
  std::vector<double> crossings;
  for (size_t i = 1; i < mono.size(); ++i) {
    if (mono[i - 1] < 0 && mono[i] >= 0) {
      crossings.push_back(double(i - 1) + double(-mono[i - 1]) / (mono[i] - mono[i - 1]));
    }
  }
  if (crossings.size() < 2) return 0;
  return double(crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

double energy(const std::vector<int16_t>& mono) {
  double sum = 0;
  for (const int16_t s : mono) sum += double(s) * s;
  return sum;
}

int max_jump(const std::vector<int16_t>& mono) {
  int jump = 0;
  for (size_t i = 1; i < mono.size(); ++i) jump = std::max(jump, std::abs(mono[i] - mono[i - 1]));
  return jump;
}

using Mixer = CardTest;

struct PitchCase {
  int voices;
  uint32_t hz;  // sample bytes per second
  double expected_hz;
};

std::string pitch_case_name(const PitchCase& c) {
  return std::to_string(c.hz) + "HzWith" + std::to_string(c.voices) + "Voices";
}

void PrintTo(const PitchCase& c, std::ostream* os) {
  *os << pitch_case_name(c);
}

class MixerPitch : public CardTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MixerPitch, LoopedPeriodSoundsAtRateOverLength) {
  const PitchCase& c = GetParam();
  open(c.voices);
  load(0, sine_period(100));
  play(0, 0, 0, 100, Loop_Voice, c.hz);
  const double rate = card().sample_rate().hz();
  render(100);  // past the volume ramp
  const auto left = side(render(size_t(2 * rate)), 0);
  EXPECT_NEAR(measured_hz(left, rate), c.expected_hz, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerPitch,
                         ::testing::Values(PitchCase{14, 44100, 441}, PitchCase{14, 22050, 220.5},
                                           PitchCase{14, 8363, 83.63}, PitchCase{14, 31000, 310},
                                           PitchCase{32, 44100, 441}, PitchCase{20, 31000, 310},
                                           PitchCase{4, 16000, 160}),
                         [](const auto& info) { return pitch_case_name(info.param); });

TEST_F(Mixer, OutputRateFollowsActiveVoices) {
  struct Case {
    int voices;
    SampleRate exact;
    uint32_t rounded;
  };
  for (const Case& c :
       {Case{1, {44100, 1}, 44100}, Case{14, {44100, 1}, 44100}, Case{15, {617400, 15}, 41160},
        Case{28, {617400, 28}, 22050}, Case{32, {617400, 32}, 19294}}) {
    SCOPED_TRACE(c.voices);
    open(c.voices);
    EXPECT_EQ(card().sample_rate(), c.exact);
    EXPECT_EQ(card().output_rate(), c.rounded);
    EXPECT_EQ(card().active_voices(), c.voices);
  }
}

struct OneShotCase {
  uint32_t hz;
  size_t sounding_frames;  // 1000 bytes at hz / 44100 bytes per frame
};

void PrintTo(const OneShotCase& c, std::ostream* os) {
  *os << c.hz << " Hz";
}

class MixerOneShot : public CardTest, public ::testing::WithParamInterface<OneShotCase> {};

// At its end a one-shot sample fades out over the declick time, as a cut note does, instead
// of dropping to silence from its last level.
TEST_P(MixerOneShot, FadesOutAtEndAndStaysSilent) {
  open();
  load(0, std::vector<int8_t>(1001, 100));
  UltraVectorLinearVolume(0, kMaxVolume, kFastestRamp, 0);
  render(100);  // full volume before the note
  UltraVoiceOn(0, 0, 0, 1000, 0, GetParam().hz);
  const auto left = side(render(3000), 0);
  const size_t end = GetParam().sounding_frames;
  const int16_t level = left[0];
  ASSERT_GT(level, 1000);
  EXPECT_TRUE(std::all_of(left.begin(), left.begin() + end, [&](int16_t s) { return s == level; }));
  const auto first_silent = std::find(left.begin(), left.end(), 0) - left.begin();
  EXPECT_EQ(size_t(first_silent), end + Voice::kDeclickFrames);
  const std::vector<int16_t> fade(left.begin() + end - 1, left.begin() + first_silent + 1);
  EXPECT_TRUE(std::is_sorted(fade.rbegin(), fade.rend()));
  EXPECT_LE(max_jump(fade), level / Voice::kDeclickFrames + 2);
  EXPECT_TRUE(
      std::all_of(left.begin() + first_silent, left.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(card().voice(0)->playing());
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerOneShot,
                         ::testing::Values(OneShotCase{44100, 1000}, OneShotCase{22050, 2000},
                                           OneShotCase{88200, 500}, OneShotCase{66150, 667}),
                         [](const auto& info) { return std::to_string(info.param.hz) + "Hz"; });

TEST_F(Mixer, LoopWrapsToLoopStartNotBegin) {
  open();
  // Bytes 0..9 are 100 (played once), the loop 10..19 is -50.
  std::vector<int8_t> bytes(21, -50);
  std::fill_n(bytes.begin(), 10, 100);
  load(0, bytes);
  play(0, 0, 10, 20, Loop_Voice, 44100, 0);
  render(200);
  const auto left = side(render(1000), 0);
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int16_t s) { return s < 0; }));
  EXPECT_TRUE(card().voice(0)->playing());
}

TEST_F(Mixer, StopFadesOutWithoutAStepAndKeepsPosition) {
  open();
  load(0, std::vector<int8_t>(101, 100));
  play(0, 0, 0, 100, Loop_Voice, 44100);
  const int16_t before = side(render(250), 0).back();
  UltraStopVoice(0);
  EXPECT_EQ(card().voice(0)->position(), 50u);
  const auto left = side(render(100), 0);
  // A cut note fades to zero over the declick time instead of jumping there.
  EXPECT_LE(std::abs(left[0] - before), before / Voice::kDeclickFrames + 1);
  for (size_t i = 1; i < left.size(); ++i) EXPECT_LE(left[i], left[i - 1]);
  EXPECT_TRUE(std::all_of(left.begin() + Voice::kDeclickFrames, left.end(),
                          [](int16_t s) { return s == 0; }));
  EXPECT_EQ(card().voice(0)->position(), 50u);
}

TEST_F(Mixer, ANewNoteOnASoundingVoiceDoesNotClick) {
  open();
  std::vector<int8_t> bytes(101, 0);
  std::fill(bytes.begin(), bytes.begin() + 50, 100);  // loud first half, silent second
  load(0, bytes);
  play(0, 0, 0, 40, Loop_Voice, 44100);
  const int16_t before = side(render(100), 0).back();
  ASSERT_GT(before, 1000);
  UltraStopVoice(0);
  UltraVoiceOn(0, 60, 60, 100, Loop_Voice, 44100);  // silent data from here
  const auto left = side(render(80), 0);
  EXPECT_GT(left[0], before - before / 8) << "no jump to the new note's level";
  EXPECT_EQ(left[79], 0);
}

struct LastStepCase {
  const char* name;
  bool loop;
  uint32_t loop_start;
  int8_t at_loop_start;
  int8_t at_end;       // the byte after the last one played (a guard byte)
  bool half_way_full;  // position 9.5 sounds at byte 9's level, else half way to -100
};

// At half speed the frame at position 9.5 is half way between byte 9 and the next byte of the
// waveform: across a loop's wrap that is the loop's first byte, after a one-shot's last byte
// the byte at its end.
TEST_F(Mixer, LastStepInterpolatesTowardsTheNextByteOfTheWaveform) {
  const std::vector<LastStepCase> cases = {
      {"one-shot, guard byte repeats the last", false, 0, 100, 100, true},
      {"one-shot, guard byte differs", false, 0, 100, -100, false},
      {"loop from the start, guard byte differs", true, 0, 100, -100, true},
      {"loop from the middle, its first byte differs", true, 5, -100, 100, false},
  };
  for (const LastStepCase& c : cases) {
    SCOPED_TRACE(c.name);
    card().power_on(CardSettings{});
    open();
    std::vector<int8_t> bytes(11, 100);
    bytes[c.loop_start] = c.at_loop_start;
    bytes[10] = c.at_end;
    load(0, bytes);
    UltraSetBalance(0, 0);
    UltraVectorLinearVolume(0, kMaxVolume, kFastestRamp, 0);
    render(100);  // full volume before the note
    UltraVoiceOn(0, 0, c.loop_start, 10, c.loop ? Loop_Voice : 0, 22050);
    const auto left = side(render(22), 0);
    const int16_t full = left[17];  // byte 8.5: between two bytes of 100
    EXPECT_NEAR(left[19], c.half_way_full ? full : 0, 1);
    // The frame after the end wraps to the loop's start, or starts a one-shot's fade-out.
    const int after_end = c.loop ? (c.at_loop_start > 0 ? full : -full) : left[19];
    EXPECT_NEAR(left[20], after_end, 2);
  }
}

struct RampCase {
  uint8_t rate;
  double full_range_ms;
};

void PrintTo(const RampCase& c, std::ostream* os) {
  *os << "rate " << int(c.rate);
}

class MixerRamp : public CardTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(MixerRamp, ReachesTargetSmoothlyInTime) {
  open();
  load(0, std::vector<int8_t>(101, 100));
  UltraSetBalance(0, 0);
  UltraVoiceOn(0, 0, 0, 100, Loop_Voice, 44100);
  const auto expected_frames = size_t(std::ceil(GetParam().full_range_ms * 44.1));
  const auto frames = expected_frames + 200;

  UltraVectorLinearVolume(0, kMaxVolume, GetParam().rate, 0);
  const auto up = side(render(frames), 0);
  const int16_t full = up.back();
  EXPECT_EQ(card().voice(0)->volume(), kMaxVolume);
  EXPECT_NEAR(full, 100.0 * 256 * double(kOutputGain) / 65536, 2.0)
      << "byte 100 of 128 at full volume, one side, through the output gain";
  const auto reached = size_t(std::find(up.begin(), up.end(), full) - up.begin());
  EXPECT_NEAR(double(reached), double(expected_frames), 2.0);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << "volume went back during the ramp";
  EXPECT_LE(max_jump(up), full / 40);

  UltraVectorLinearVolume(0, 0, GetParam().rate, 0);
  const auto down = side(render(frames), 0);
  EXPECT_EQ(down.back(), 0);
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
  EXPECT_LE(std::abs(down.front() - full), full / 40) << "the ramp down started with a step";
  EXPECT_LE(max_jump(down), full / 40);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerRamp,
                         ::testing::Values(RampCase{63, 1.0}, RampCase{32, 63.0 / 32},
                                           RampCase{7, 9.0}, RampCase{1, 63.0}),
                         [](const auto& info) { return "Rate" + std::to_string(info.param.rate); });

TEST_F(Mixer, RampToMidVolumeGivesProportionalLevel) {
  open();
  load(0, std::vector<int8_t>(101, 100));
  play(0, 0, 0, 100, Loop_Voice, 44100, 0);
  const int full = side(render(200), 0).back();
  UltraVectorLinearVolume(0, 128, kFastestRamp, 0);
  const int quarter = side(render(200), 0).back();
  EXPECT_EQ(card().voice(0)->volume(), 128);
  EXPECT_NEAR(quarter, full * 128.0 / 511, 2.0);
}

struct PanCase {
  uint8_t pan;
  double min_left_share;  // left energy / total
  double max_left_share;
};

void PrintTo(const PanCase& c, std::ostream* os) {
  *os << "pan " << int(c.pan);
}

class MixerPan : public CardTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(MixerPan, SplitsEnergyBetweenSidesAtConstantPower) {
  open();
  load(0, sine_period(100));
  play(0, 0, 0, 100, Loop_Voice, 44100, GetParam().pan);
  render(100);
  const auto out = render(4410);
  const double left = energy(side(out, 0));
  const double right = energy(side(out, 1));
  const double share = left / (left + right);
  EXPECT_GE(share, GetParam().min_left_share);
  EXPECT_LE(share, GetParam().max_left_share);

  // The same voice fully on the left carries the same total energy.
  UltraSetBalance(0, 0);
  const double hard_left = energy(side(render(4410), 0));
  EXPECT_NEAR((left + right) / hard_left, 1.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pans, MixerPan,
                         ::testing::Values(PanCase{0, 1.0, 1.0}, PanCase{1, 0.95, 0.995},
                                           PanCase{4, 0.6, 0.9}, PanCase{7, 0.499, 0.501},
                                           PanCase{11, 0.1, 0.4}, PanCase{14, 0.005, 0.05},
                                           PanCase{15, 0.0, 0.0}, PanCase{200, 0.0, 0.0}),
                         [](const auto& info) { return "Pan" + std::to_string(info.param.pan); });

struct HeadroomCase {
  int voices;
  int8_t byte;
  int min_left;
  int max_left;
};

std::string headroom_case_name(const HeadroomCase& c) {
  return std::to_string(c.voices) + "VoicesOf" + (c.byte < 0 ? "Minus" : "") +
         std::to_string(std::abs(int(c.byte)));
}

void PrintTo(const HeadroomCase& c, std::ostream* os) {
  *os << headroom_case_name(c);
}

class MixerHeadroom : public CardTest, public ::testing::WithParamInterface<HeadroomCase> {};

// One full-scale voice fits with room to spare; more of them saturate at the output's limits
// and never wrap, however many there are.
TEST_P(MixerHeadroom, FullScaleVoicesSaturateWithoutWrapping) {
  const HeadroomCase& c = GetParam();
  open(c.voices);
  load(0, std::vector<int8_t>(101, c.byte));
  for (int v = 0; v < c.voices; ++v) play(v, 0, 0, 100, Loop_Voice, 44100, 0);
  render(100);
  const auto left = side(render(500), 0);
  EXPECT_GE(*std::min_element(left.begin(), left.end()), c.min_left);
  EXPECT_LE(*std::max_element(left.begin(), left.end()), c.max_left);
}

// One voice: 32768 * byte / 128 through a gain of 0.675.
INSTANTIATE_TEST_SUITE_P(
    Mixes, MixerHeadroom,
    ::testing::Values(HeadroomCase{1, 127, 21940, 21950}, HeadroomCase{1, -128, -22120, -22110},
                      HeadroomCase{2, 127, 32767, 32767}, HeadroomCase{2, -128, -32768, -32768},
                      HeadroomCase{14, 127, 32767, 32767}, HeadroomCase{14, -128, -32768, -32768},
                      HeadroomCase{32, 127, 32767, 32767}, HeadroomCase{32, -128, -32768, -32768}),
    [](const auto& info) { return headroom_case_name(info.param); });

// A loud sine on every voice goes flat at the limits and keeps its shape in between: each
// frame has the sign of the single voice's sound and at least its size.
TEST_F(Mixer, LoudSineSaturatesCleanly) {
  const auto sound = [&](int voices) {
    card().power_on(CardSettings{});
    open(32);
    load(0, sine_period(100));
    for (int v = 0; v < voices; ++v) play(v, 0, 0, 100, Loop_Voice, 44100, 0);
    render(100);
    return side(render(1000), 0);
  };
  const auto one = sound(1);
  const auto all = sound(32);
  EXPECT_EQ(*std::max_element(all.begin(), all.end()), 32767);
  EXPECT_EQ(*std::min_element(all.begin(), all.end()), -32768);
  for (size_t i = 0; i < one.size(); ++i) {
    ASSERT_TRUE(one[i] == 0 ? std::abs(all[i]) < 32 * 2
                            : (one[i] > 0) == (all[i] > 0) && std::abs(all[i]) >= std::abs(one[i]))
        << "frame " << i << ": " << one[i] << " alone, " << all[i] << " on every voice";
  }
}

TEST_F(Mixer, OnlyActiveVoicesAreMixed) {
  open(4);
  load(0, std::vector<int8_t>(101, 100));
  play(4, 0, 0, 100, Loop_Voice, 44100);  // voice 4 is not active with 4 voices
  const auto out = render(200);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(card().voice(4), nullptr);
}

TEST_F(Mixer, ReadsPastDramEndAreSilent) {
  card().power_on(CardSettings{.dram_bytes = 4096});
  open();
  load(4086, std::vector<int8_t>(10, 100));
  play(0, 4086, 4086, 4106, 0, 44100, 0);
  const auto left = side(render(40), 0);
  // 10 frames of sound, then zeros from outside.
  EXPECT_TRUE(std::all_of(left.begin(), left.begin() + 10, [](int16_t s) { return s > 0; }));
  EXPECT_TRUE(std::all_of(left.begin() + 10, left.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace ultrasound::testing
