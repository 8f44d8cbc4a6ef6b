// The dots scene on a machine of its own; it sets up everything it reads, so it draws as
// in the show, where it follows the sphere and runs from show frame 1001 to 2954 (mode
// 0x12). Scene frame 1 is the first retrace wait of the scene and shows page A with the
// signature only; after that, what the scene's k-th frame draws (and the dots' colour it
// sets) is on screen in scene frame 1 + k. Dots are the lit pixels of columns 0 to 479,
// rows 60 to 400; the signature is everything lit from column 480 on.
#include "scenes/dots/dots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenes/sphere/sphere.h"
#include "pc/machine/compose.h"
#include "support/golden.h"
#include "support/scene_run.h"
#include "support/show_length.h"

namespace {

using korb_test::dac;
using korb_test::Rgb;
using korb_test::SceneRun;

constexpr int kSceneFrames = int(korb_test::kDotsFrames);

// Scene frame on screen after the scene's k-th frame.
constexpr int shown_after(int k) {
  return 1 + k;
}

// A frame's picture, with its pixels as colours.
struct Picture {
  pc::Frame frame;
  explicit Picture(pc::Frame f) : frame(std::move(f)) {}
  int width() const { return frame.width; }
  int height() const { return frame.height; }
  Rgb at(int x, int y) const { return korb_test::at(frame, x, y); }
  bool lit(int x, int y) const { return at(x, y) != Rgb{}; }
};

Picture picture_of(const SceneRun& run, int n) {
  pc::Frame f = run.frame(uint64_t(n));
  if (f.width != 640 || f.height != 480) {
    ADD_FAILURE() << "no 640x480 picture of frame " << n;
    f = {640, 480, std::vector<uint8_t>(640 * 480 * 4)};  // black, so the checks go on
  }
  return Picture(std::move(f));
}

// The colours of the dot area with their pixel counts.
std::map<Rgb, int> dot_colours(const Picture& pic) {
  std::map<Rgb, int> colours;
  for (int y = 60; y <= 400; ++y)
    for (int x = 0; x < 480; ++x)
      if (pic.lit(x, y)) ++colours[pic.at(x, y)];
  return colours;
}

int dot_count(const Picture& pic) {
  int n = 0;
  for (const auto& [colour, count] : dot_colours(pic)) n += count;
  return n;
}

int signature_pixels(const Picture& pic) {
  int n = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 480; x < pic.width(); ++x) n += pic.lit(x, y);
  return n;
}

// Scene frames whose pictures the tests read.
const std::vector<int> kColourFrames = {1, 2, 15, 16, 17, 20, 30, 79, 80, 120, 121};
const std::vector<int> kFormFrames = {363, 364, 424, 484, 485, 605, 606,
                                      666, 726, 727, 787, 847, 848};

class DotsScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<uint64_t> frames = {1, uint64_t(kSceneFrames)};
    for (int k = 1744; k <= 1754; ++k) frames.push_back(uint64_t(k));
    for (int k : kColourFrames) frames.push_back(uint64_t(shown_after(k)));
    for (int k : kFormFrames) frames.push_back(uint64_t(shown_after(k)));
    run_ = std::make_unique<SceneRun>(korb_test::run_scene(DOTS, {.pictures = frames}));
  }
  static void TearDownTestSuite() { run_.reset(); }
  static Picture frame(int f) { return picture_of(*run_, f); }

  static std::unique_ptr<SceneRun> run_;
};

std::unique_ptr<SceneRun> DotsScene::run_;

// Phase 1 (the figure) lasts 1560 frames, phase 2 (one flower fewer per frame from 193) 193
// frames, phase 3 (the wipe) 201 frames: 1954 frames of mode 0x12.
TEST_F(DotsScene, PhaseLengthsWithoutKey) {
  ASSERT_EQ(run_->exit_code, 0);
  const auto& log = run_->log;
  ASSERT_EQ(log.size(), size_t(kSceneFrames));
  for (const auto& line : log) {
    EXPECT_EQ(line.mode, "12") << "frame " << line.frame;
  }
  // The fade's last flowers (10 dots each in the last form): the figure drawn in the
  // scene's frame 1560 + j has 193 - j flowers, so its last flower is drawn in frame 1752
  // and the last frame of phase 2, 1753, draws none.
  for (int j = 183; j <= 193; ++j)
    EXPECT_EQ(dot_count(frame(shown_after(1560 + j))), 10 * (193 - j)) << "phase 2 frame " << j;
  // The wipe blacks the signature out, starting in phase 3.
  const int signature = signature_pixels(frame(1));
  EXPECT_EQ(signature_pixels(frame(shown_after(1753))), signature);
  EXPECT_EQ(signature_pixels(frame(kSceneFrames)), 0);
}

// Caption pixel (x, y) becomes a 19 x 9 block at columns 612 - 18y..630 - 18y, rows
// 85 + 8x..93 + 8x, with a shadow 10 columns left and 5 rows up: front in grey (DAC 3),
// shadow in dark grey (DAC 5), and DAC 7 where a byte held both.
TEST_F(DotsScene, SignatureExtentAndColours) {
  const Picture pic = frame(1);
  int left = 640, right = -1, top = 480, bottom = -1;
  std::set<Rgb> colours;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (!pic.lit(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      colours.insert(pic.at(x, y));
    }
  EXPECT_EQ(left, 494);
  EXPECT_EQ(right, 630);
  EXPECT_EQ(top, 80);
  EXPECT_EQ(bottom, 381);
  EXPECT_EQ(colours, (std::set<Rgb>{dac(50, 50, 50), dac(20, 20, 20), dac(50, 40, 60)}));
}

// The dots' colour starts at (20, 40, 80) and steps towards palette entry 2 (50, 20, 0):
// blue starts above the DAC's range, so the screen shows its low six bits until it falls
// below 64 in frame 17. After 120 frames the target is entry 3 (33, 27, 42).
TEST_F(DotsScene, DotColourDriftsFromTheStartColour) {
  struct Case {
    int k;
    Rgb expected;
  };
  const Case cases[] = {
      {1, dac(21, 39, 15)},  {2, dac(22, 38, 14)},  {15, dac(35, 25, 1)},  {16, dac(36, 24, 0)},
      {17, dac(37, 23, 63)}, {20, dac(40, 20, 60)}, {30, dac(50, 20, 50)}, {79, dac(50, 20, 1)},
      {80, dac(50, 20, 0)},  {120, dac(50, 20, 0)}, {121, dac(49, 21, 1)},
  };
  for (const Case& c : cases) {
    const auto colours = dot_colours(frame(shown_after(c.k)));
    ASSERT_EQ(colours.size(), 1u) << "scene frame " << c.k;
    const Rgb got = colours.begin()->first;
    EXPECT_EQ(got, c.expected) << "scene frame " << c.k;
  }
}

// A form holds for 121 frames: row 4 (264 flowers of 6 dots) draws frames 364 to 484, row
// 6 (254 of 5) frames 606 to 726, row 7 (689 of 1) frames 727 to 847. A frame of a form
// never shows more dots than the form plots; the neighbours of those ranges show more.
TEST_F(DotsScene, FormChangesEvery121Frames) {
  struct Case {
    int k;
    int bound;
    bool within;
  };
  const Case cases[] = {
      {363, 1584, false}, {364, 1584, true},  {424, 1584, true}, {484, 1584, true},
      {485, 1584, false}, {605, 1270, false}, {606, 1270, true}, {666, 1270, true},
      {726, 1270, true},  {726, 689, false},  {727, 689, true},  {787, 689, true},
      {847, 689, true},   {848, 689, false},
  };
  for (const Case& c : cases) {
    const int dots = dot_count(frame(shown_after(c.k)));
    if (c.within)
      EXPECT_LE(dots, c.bound) << "scene frame " << c.k;
    else
      EXPECT_GT(dots, c.bound) << "scene frame " << c.k;
  }
}

// Frames 1001 to 2954 of the show as the scene's frames 1 to 1954; the show's end-to-end
// test compares the show's frames with the same file.
TEST_F(DotsScene, FrameHashesMatchGolden) {
  EXPECT_TRUE(korb_test::matches_golden("dots.hashes",
                                        korb_test::cut_hash_log(run_->log, 1, kSceneFrames)));
}

// A key waiting when the scene starts ends each phase after one frame; the sphere before
// it ignores keys and still runs its 1000 frames. Page B got the signature too.
void sphere_then_dots() {
  sphere();
  DOTS();
}

class DotsWithKey : public ::testing::TestWithParam<int> {};

TEST_P(DotsWithKey, EachPhaseRunsOneFrame) {
  const int key_frame = GetParam();
  const SceneRun run = korb_test::run_scene(
      sphere_then_dots, {.pictures = {1001, 1002}, .key_at = {uint64_t(key_frame)}});
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.log.size(), 1003u) << "the dots scene ends after three frames";
  for (const auto& line : run.log) {
    EXPECT_EQ(line.mode, line.frame <= 1000 ? "03" : "12") << "frame " << line.frame;
  }
  const int page_a = signature_pixels(picture_of(run, 1001));
  EXPECT_GT(page_a, 0);
  EXPECT_EQ(signature_pixels(picture_of(run, 1002)), page_a);
}

INSTANTIATE_TEST_SUITE_P(KeyAt, DotsWithKey, ::testing::Values(1000, 300),
                         [](const auto& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
