// The show as a whole, through the recorder: its scenes in order with their frame counts,
// the end screen after a single show, the endless show, and a key in the middle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/recorder.h"

namespace {

using korb_test::read_file;
using korb_test::read_hash_log;
using korb_test::run_recorder;

// Runs of equal modes in a hash log: (mode, frames).
std::vector<std::pair<std::string, int>> mode_runs(const std::filesystem::path& log) {
  std::vector<std::pair<std::string, int>> runs;
  for (const auto& line : read_hash_log(log)) {
    if (runs.empty() || runs.back().first != line.mode) runs.emplace_back(line.mode, 0);
    ++runs.back().second;
  }
  return runs;
}

using Runs = std::vector<std::pair<std::string, int>>;

TEST(ShowSequence, SingleShowPlaysEveryFrameOfItsScenesThenTheEndScreen) {
  const auto run = run_recorder("show_single",
                                {"--silent", "--seed", "77", "--hash-log", "show.log", "--final"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // Sphere 1000 text frames, dots 1954 at 640x480, bouncing balls 771 and logos 700 at
  // 320x200: 4425 frames, about 67.9 emulated seconds.
  EXPECT_EQ(mode_runs(run.dir / "show.log"), (Runs{{"03", 1000}, {"12", 1954}, {"0d", 1471}}));
  EXPECT_NE(run.stderr_text.find("4425 frames, 67.8"), std::string::npos) << run.stderr_text;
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
  const auto run = run_recorder(
      "show_endless",
      {"--silent", "--seed", "77", "--hash-log", "show.log", "--max-frames", "5500"}, {"-e"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(mode_runs(run.dir / "show.log"),
            (Runs{{"03", 1000}, {"12", 1954}, {"0d", 1471}, {"03", 1000}, {"12", 75}}));
}

TEST(ShowSequence, KeyInTheDotsSceneShortensItAndTheBouncingBallsOnly) {
  // The key arrives in dots frame 500: each of its phases and of the bouncing balls' ends
  // after the frame in progress; the balls' curtain (32 waits) and the logos (700) run whole.
  const auto run = run_recorder(
      "show_key", {"--silent", "--seed", "77", "--hash-log", "show.log", "--key-at", "1500"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(mode_runs(run.dir / "show.log"),
            (Runs{{"03", 1000}, {"12", 500 + 1 + 1}, {"0d", (1 + 1 + 1 + 32) + 700}}));
}

TEST(ShowSequence, KeyDuringTheSphereWaitsForTheDotsScene) {
  const auto run = run_recorder(
      "show_key_sphere", {"--silent", "--seed", "77", "--hash-log", "show.log", "--key-at", "300"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(mode_runs(run.dir / "show.log"), (Runs{{"03", 1000}, {"12", 3}, {"0d", 35 + 700}}));
}

}  // namespace
