// The show's part of the view: the scene of a frame from the runs of frames between mode
// sets, in the show's order and over again in the endless show, and the end screen.
#include "host/common/run_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

struct SceneCase {
  const char* name;
  std::vector<uint32_t> mode_sets;  // of each frame in turn
  const char* scene;                // of the last frame
  int number;
};

class RunLogScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(RunLogScenes, NamesTheSceneOfTheLastFrame) {
  RunLog log;
  log.start(7);
  uint64_t n = 0;
  for (const uint32_t sets : GetParam().mode_sets) log.frame({++n, 0x03, int64_t(n), sets});
  const inspect::ShowView v = log.view();
  EXPECT_EQ(v.scene, GetParam().scene);
  EXPECT_EQ(v.scene_number, GetParam().number);
  EXPECT_EQ(v.frame, n);
}

// Two mode sets may come between scenes (a scene sets a mode to clear, then its own).
INSTANTIATE_TEST_SUITE_P(
    Runs, RunLogScenes,
    ::testing::Values(SceneCase{"none", {}, "", 0}, SceneCase{"first", {2, 2}, "sphere", 1},
                      SceneCase{"second", {2, 4}, "dots", 2},
                      SceneCase{"fourth", {2, 4, 6, 7, 7}, "logos", 4},
                      SceneCase{"endless_show_again", {2, 4, 6, 7, 8, 10}, "dots", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunLog, TheEndScreenIsTheModeSetAfterTheLastFrame) {
  RunLog log;
  log.start(0);
  log.frame({1, 0x0D, 1, 5});
  log.end(5);
  EXPECT_EQ(log.view().scene, "sphere") << "stopped in a scene";
  EXPECT_TRUE(log.view().ended);
  log.end(6);
  EXPECT_EQ(log.view().scene, "end screen");
  EXPECT_EQ(log.view().scene_number, 5);
  log.start(0);
  EXPECT_FALSE(log.view().ended) << "a new run";
}

}  // namespace
}  // namespace host
