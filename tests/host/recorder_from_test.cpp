// The recorder's --from and --to: a run brought to a later moment first, composing and
// writing nothing, then recorded up to a later retrace: its hash log and its WAV hold what
// the whole run's hold from there to there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/recorder.h"
#include "support/wav_reader.h"

namespace {

struct FromCase {
  const char* name;
  std::string from;
  uint64_t first_frame;  // the first frame the part shows, as the whole run numbers it
  std::string to;        // empty: to the end of the whole run, frame 1400
  uint64_t last_frame;   // the last frame the part shows
};

void PrintTo(const FromCase& c, std::ostream* os) {
  *os << c.name;
}

class RecorderFrom : public ::testing::TestWithParam<FromCase> {};

TEST_P(RecorderFrom, WritesWhatTheWholeRunWritesFromThere) {
  const FromCase& c = GetParam();
  const auto put_module = [](const std::filesystem::path& dir) {
    std::filesystem::copy_file(KORB_DEFAULT_MODULE, dir / "data.ZEB");
  };
  // A key ends the dots at frame 1100; the part begins in the bouncing balls after them.
  // The whole run ends at the part's last frame, so that both WAVs end at its retrace.
  const std::vector<std::string> run = {
      "--seed", "7",        "--hash-log", "h.log",        "--wav",
      "w.wav",  "--key-at", "1100",       "--max-frames", std::to_string(c.last_frame)};
  std::vector<std::string> part_run = {"--seed", "7",        "--hash-log", "h.log",  "--wav",
                                       "w.wav",  "--key-at", "1100",       "--from", c.from};
  if (c.to.empty())
    part_run.insert(part_run.end(), {"--max-frames", "1400"});
  else
    part_run.insert(part_run.end(), {"--to", c.to});
  const auto whole = korb_test::run_recorder(std::string("from_whole_") + c.name, run, {},
                                             "ULTRASND=240,1,1,11,5", put_module);
  const auto part = korb_test::run_recorder(std::string("from_part_") + c.name, part_run, {},
                                            "ULTRASND=240,1,1,11,5", put_module);
  ASSERT_EQ(whole.exit_code, 0) << whole.stderr_text;
  ASSERT_EQ(part.exit_code, 0) << part.stderr_text;

  const auto whole_log = korb_test::read_hash_log(whole.dir / "h.log");
  const auto part_log = korb_test::read_hash_log(part.dir / "h.log");
  ASSERT_EQ(whole_log.size(), c.last_frame);
  ASSERT_FALSE(part_log.empty());
  EXPECT_EQ(part_log.front().frame, c.first_frame);
  ASSERT_EQ(part_log.size(), c.last_frame - c.first_frame + 1);
  for (size_t i = 0; i < part_log.size(); ++i)
    ASSERT_EQ(part_log[i].hash, whole_log[c.first_frame - 1 + i].hash) << part_log[i].frame;

  const auto whole_wav = korb_test::read_wav_samples(whole.dir / "w.wav");
  const auto part_wav = korb_test::read_wav_samples(part.dir / "w.wav");
  ASSERT_GT(part_wav.size(), size_t(korb_test::kWavRate));
  ASSERT_LT(part_wav.size(), whole_wav.size());
  EXPECT_TRUE(std::equal(part_wav.begin(), part_wav.end(), whole_wav.end() - long(part_wav.size())))
      << "the same samples, from the part's first frame to its last";
  EXPECT_GT(korb_test::peak(part_wav, 0, 1, 2), 1000) << "the music";
}

// The first retrace at or after 17.48 s is frame 1152: the start-up's 800 ms, the sphere's
// 1000 frames at 70.086 Hz, 102 of the dots at 59.94 Hz, then the bouncing balls at 70.086.
INSTANTIATE_TEST_SUITE_P(Moments, RecorderFrom,
                         ::testing::Values(FromCase{"frame", "f1200", 1200, "", 1400},
                                           FromCase{"seconds", "17.48", 1152, "", 1400},
                                           FromCase{"clip", "f1152", 1152, "f1300", 1300},
                                           // The first retrace at or after 19.5 s is frame 1294.
                                           FromCase{"clip_seconds", "17.48", 1152, "19.5", 1294}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
