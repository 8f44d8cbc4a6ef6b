// The recorder's --mute and --solo: the WAV holds only the channels chosen, each exactly as
// in the whole mix, while the frames and the program's output stay those of the plain run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/recorder.h"
#include "support/wav_reader.h"

namespace {

constexpr int kFrames = 1700;  // into the dots: every channel of the default module has played

struct Recorded {
  std::vector<int16_t> wav;
  std::string hashes;
  std::string out;
};

Recorded record(const std::string& name, const std::vector<std::string>& listening) {
  std::vector<std::string> args = {
      "--seed",     "7",        "--wav",   "music.wav",    "--hash-log",
      "hashes.log", "--stdout", "out.bin", "--max-frames", std::to_string(kFrames)};
  args.insert(args.end(), listening.begin(), listening.end());
  const auto run = korb_test::run_recorder(
      "listening_" + name, args, {}, "ULTRASND=240,1,1,11,5", [](const std::filesystem::path& dir) {
        std::filesystem::copy_file(KORB_DEFAULT_MODULE, dir / "data.ZEB");
      });
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  return {korb_test::read_wav_samples(run.dir / "music.wav"),
          korb_test::read_file(run.dir / "hashes.log"), korb_test::read_file(run.dir / "out.bin")};
}

// The sum of the channels heard, from the recordings of each channel alone, sample for sample.
std::vector<int16_t> sum(const std::array<Recorded, 4>& solo, const std::array<bool, 4>& heard,
                         size_t size) {
  std::vector<int16_t> mix(size, 0);
  for (size_t c = 0; c < 4; ++c) {
    if (!heard[c]) continue;
    EXPECT_EQ(solo[c].wav.size(), size);
    for (size_t i = 0; i < size && i < solo[c].wav.size(); ++i)
      mix[i] = int16_t(mix[i] + solo[c].wav[i]);
  }
  return mix;
}

struct ListenCase {
  const char* name;
  std::vector<std::string> args;
  std::array<bool, 4> heard;
};

TEST(Listening, TheWavHoldsTheChannelsHeardExactlyAndNothingElseChanges) {
  const Recorded all = record("all", {});
  std::array<Recorded, 4> solo;
  for (size_t c = 0; c < 4; ++c) solo[c] = record("solo", {"--solo", std::to_string(c + 1)});

  ASSERT_GT(all.wav.size(), 20u * korb_test::kWavRate);
  // With no sample at full scale, nothing saturated, so the voices' sum is exact.
  for (const int16_t s : all.wav) ASSERT_LT(std::abs(int(s)), 32767);
  for (size_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c + 1);
    EXPECT_GT(korb_test::peak(solo[c].wav, 0, 30, 2), 1000) << "the channel plays";
    EXPECT_EQ(solo[c].hashes, all.hashes) << "the frames";
    EXPECT_EQ(solo[c].out, all.out) << "the program's output";
  }
  EXPECT_TRUE(sum(solo, {true, true, true, true}, all.wav.size()) == all.wav);

  const ListenCase cases[] = {
      {"mute_2", {"--mute", "2"}, {true, false, true, true}},
      {"mute_1_3", {"--mute", "1,3"}, {false, true, false, true}},
      {"solo_2_4", {"--solo", "2,4"}, {false, true, false, true}},
      {"solo_and_mute", {"--solo", "1,2", "--mute", "2"}, {true, false, false, false}},
      {"all_muted", {"--mute", "1,2,3,4"}, {false, false, false, false}},
  };
  for (const ListenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Recorded run = record(c.name, c.args);
    EXPECT_TRUE(run.wav == sum(solo, c.heard, all.wav.size()))
        << "each channel heard as in the whole mix, no other";
    EXPECT_EQ(run.hashes, all.hashes);
    EXPECT_EQ(run.out, all.out);
  }
}

}  // namespace
