// The show as a whole, through the recorder: its scenes in order with their frame counts
// and frames, the end screen after a single show, the endless show, and a key in the middle.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/recorder.h"
#include "support/show_length.h"

namespace {

using korb_test::read_file;
using korb_test::read_hash_log;
using korb_test::run_recorder;

// Runs of equal modes in a hash log: (mode, frames).
std::vector<std::pair<std::string, int>> mode_runs(const std::vector<korb_test::HashLine>& log) {
  std::vector<std::pair<std::string, int>> runs;
  for (const auto& line : log) {
    if (runs.empty() || runs.back().first != line.mode) runs.emplace_back(line.mode, 0);
    ++runs.back().second;
  }
  return runs;
}

using Runs = std::vector<std::pair<std::string, int>>;

// The one run of the whole show, end to end: the scenes in order, each for its frames and
// with the frames its own tests see on a machine of its own (the scenes' golden hash logs;
// seed 4242 is theirs, as the balls and worms are random), one pass of the show as long as
// the other tests take it to be, and the end screen.
TEST(ShowSequence, SingleShowPlaysEveryFrameOfItsScenesThenTheEndScreen) {
  const auto run = run_recorder(
      "show_single", {"--silent", "--seed", "4242", "--hash-log", "show.log", "--final"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const auto log = read_hash_log(run.dir / "show.log");
  ASSERT_EQ(log.size(), korb_test::kShowFrames);
  // Sphere in text mode, dots at 640x480, bouncing balls and logos at 320x200.
  EXPECT_EQ(mode_runs(log),
            (Runs{{"03", int(korb_test::kSphereFrames)},
                  {"12", int(korb_test::kDotsFrames)},
                  {"0d", int(korb_test::kRimbalzoFrames + korb_test::kLogosFrames)}}));
  struct Scene {
    const char* golden;
    uint64_t frames;
  };
  uint64_t first = 1;
  for (const Scene& scene : {Scene{"sphere.hashes", korb_test::kSphereFrames},
                             Scene{"dots.hashes", korb_test::kDotsFrames},
                             Scene{"rimbalzo.hashes", korb_test::kRimbalzoFrames},
                             Scene{"logos.hashes", korb_test::kLogosFrames}}) {
    EXPECT_TRUE(korb_test::same_as_file(
        std::filesystem::path(KORB_SOURCE_DIR) / "tests/scenes/golden" / scene.golden,
        korb_test::cut_hash_log(log, first, first + scene.frames - 1)));
    first += scene.frames;
  }
  unsigned long long frames = 0;
  double seconds = 0;
  const size_t at = run.stderr_text.find("intro_korb_record:");
  ASSERT_NE(at, std::string::npos) << run.stderr_text;
  ASSERT_EQ(std::sscanf(run.stderr_text.c_str() + at,
                        "intro_korb_record: %llu frames, %lf emulated s", &frames, &seconds),
            2);
  EXPECT_EQ(frames, korb_test::kShowFrames);
  EXPECT_NEAR(seconds, 67.86, 0.005);
  // The end screen in text mode: its highlighted word in black on light grey, row 0 blank.
  std::istringstream screen(read_file(run.dir / "final.txt"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(screen, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], std::string(80, ' '));
  bool highlighted = false;
  for (int row = 26; row < 51; ++row) highlighted |= lines[row].find("70") != std::string::npos;
  EXPECT_TRUE(highlighted);
}

TEST(ShowSequence, EndlessShowRepeatsTheScenes) {
  // From the end of the first pass on: the run goes there without composing.
  const auto run = run_recorder("show_endless",
                                {"--silent", "--seed", "77", "--hash-log", "show.log", "--from",
                                 "f4420", "--max-frames", "5500"},
                                {"-e"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const auto log = read_hash_log(run.dir / "show.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().frame, 4420u);
  EXPECT_EQ(mode_runs(log), (Runs{{"0d", 6}, {"03", 1000}, {"12", 75}}));
}

TEST(ShowSequence, KeyInTheDotsSceneShortensItAndTheBouncingBallsOnly) {
  // The key arrives in dots frame 500: each of its phases and of the bouncing balls' ends
  // after the frame in progress; the balls' curtain (32 waits) and the logos (700) run whole.
  const auto run = run_recorder(
      "show_key", {"--silent", "--seed", "77", "--hash-log", "show.log", "--key-at", "1500"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(mode_runs(read_hash_log(run.dir / "show.log")),
            (Runs{{"03", 1000}, {"12", 500 + 1 + 1}, {"0d", (1 + 1 + 1 + 32) + 700}}));
}

TEST(ShowSequence, KeyDuringTheSphereWaitsForTheDotsScene) {
  const auto run = run_recorder(
      "show_key_sphere", {"--silent", "--seed", "77", "--hash-log", "show.log", "--key-at", "300"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(mode_runs(read_hash_log(run.dir / "show.log")),
            (Runs{{"03", 1000}, {"12", 3}, {"0d", 35 + 700}}));
}

}  // namespace
