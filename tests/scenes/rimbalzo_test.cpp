// The bouncing-balls scene: its phases and curtain on a machine of its own, started as the
// show starts it, and the move of a single ball on a page of its own.
#include "scenes/rimbalzo/rimbalzo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/kernel.h"
#include "display/sine_tables.h"
#include "pc/io.h"
#include "pc/machine/machine.h"
#include "scenes/rimbalzo/ball_step.h"
#include "support/golden.h"
#include "support/scene_run.h"
#include "support/show_length.h"

namespace {

using korb_test::at;
using korb_test::dac;
using korb_test::hash_of_rows;
using korb_test::HashLine;
using korb_test::Rgb;
using korb_test::SceneRun;

constexpr uint64_t kSceneFrames = korb_test::kRimbalzoFrames;

// The time of day when the show started with seed 4242 (the golden log's run) reaches the
// scene, 51109.45 ms: the balls' random numbers are seeded from it.
constexpr int64_t kShowClockMs = 51109;

// Pixel values 1 (caption and balls), 2 (shadow), 3 (both: the mode's default DAC 3).
constexpr Rgb kBlack{};
constexpr Rgb kCaption = dac(60, 45, 60);
constexpr Rgb kShadow = dac(9, 11, 15);
constexpr Rgb kBoth = dac(0, 42, 42);
constexpr Rgb kCurtain = dac(28, 10, 12);

// What the dots scene before it leaves that the scene reads: the raster entries of mode
// 0x12 beyond the ones the scene fills, for columns 320 to 640 (a ball past the right edge
// is drawn on the next row) and rows 201 to 480.
void leave_dots_raster_tables() {
  for (uint16_t x = 0; x <= 640; ++x) {
    shift_xI[x] = x / 8;
    shift_xII[x] = 8 * (x / 8);
  }
  for (uint16_t y = 0; y <= 480; ++y) prey[y] = uint16_t(80 * y);
}

void rimbalzo_after_dots() {
  leave_dots_raster_tables();
  RIMBALZO();
}

// The scene as the show runs it, keeping the pictures of the given scene frames.
SceneRun run_rimbalzo(const std::vector<uint64_t>& pictures,
                      const std::vector<uint64_t>& key_at = {}) {
  return korb_test::run_scene(rimbalzo_after_dots,
                              {.clock_ms = kShowClockMs, .pictures = pictures, .key_at = key_at});
}

// After curtain step i, rows 1 to 4i and 200 - 4i to 199 of the empty page are filled.
std::string curtain_hash(int step) {
  return hash_of_rows([step](int y) {
    return (y >= 1 && y <= 4 * step) || (y >= 200 - 4 * step) ? kCurtain : kBlack;
  });
}

// Rows min..max that hold any pixel of the given colours; {-1, -1} when none does.
std::pair<int, int> rows_with(const pc::Frame& f, std::initializer_list<Rgb> colours) {
  int lo = -1, hi = -1;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (std::find(colours.begin(), colours.end(), at(f, x, y)) != colours.end()) {
        if (lo < 0) lo = y;
        hi = y;
        break;
      }
  return {lo, hi};
}

// Non-black pixels below the caption's shadow (rows 82 to 199), where only balls go.
int pixels_below_shadow(const pc::Frame& f) {
  int n = 0;
  for (int y = 82; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) n += at(f, x, y) == kBlack ? 0 : 1;
  return n;
}

class RimbalzoScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = std::make_unique<SceneRun>(
        run_rimbalzo({1, 2, 20, 21, 22, 23, 521, 522, 523, 700, 713, 714, 739, 740, 771}));
  }
  static void TearDownTestSuite() { run_.reset(); }
  static const SceneRun& run() { return *run_; }

 private:
  static std::unique_ptr<SceneRun> run_;
};

std::unique_ptr<SceneRun> RimbalzoScene::run_;

TEST_F(RimbalzoScene, LastsItsFramesInMode0DWithoutAKey) {
  EXPECT_EQ(run().exit_code, 0);
  EXPECT_EQ(run().log.size(), kSceneFrames);
  for (const HashLine& l : run().log) {
    ASSERT_EQ(l.mode, "0d") << "frame " << l.frame;
    ASSERT_EQ(l.width, 320);
    ASSERT_EQ(l.height, 200);
  }
}

// Frame n of the scene shows the page drawn in frame n - 1. Caption and shadow are 7 glyph
// rows of blocks dimy + 1 rows high, overlapping by one row: the caption covers rows 2 to
// 2 + 7 dimy, the shadow 9 rows lower in phases 1 and 2 and 10 rows lower in phase 3.
TEST_F(RimbalzoScene, PhasesEndAfter20And500And219Frames) {
  struct Case {
    uint64_t frame;
    std::pair<int, int> caption;  // {0, 0}: not checked (balls share the caption's colour)
    std::pair<int, int> shadow;
    int balls;  // pixels below the shadow; -1: not checked
  };
  const Case cases[] = {
      {1, {-1, -1}, {11, 81}, 0},     // set-up: both pages hold the full shadow only
      {2, {2, 2}, {11, 11}, 0},       // phase 1, dimy 0
      {20, {2, 65}, {11, 74}, 0},     // phase 1's last shown frame, dimy 9
      {21, {2, 72}, {11, 81}, 0},     // phase 2's first frame shows the full caption
      {22, {0, 0}, {11, 81}, 1},      // one ball, still low on its arc
      {23, {0, 0}, {11, 81}, 2},      // two balls
      {521, {0, 0}, {11, 81}, -1},    // phase 3's first frame shows phase 2's last page
      {522, {0, 0}, {11, 83}, -1},    // AY = 2: the old shadow and the new one
      {523, {0, 0}, {14, 84}, -1},    // AY = 3
      {700, {0, 0}, {191, 194}, -1},  // AY = 180, the balls are gone
      {713, {194, 194}, {-1, -1}, -1},
      {714, {-1, -1}, {-1, -1}, 0},  // AY = 194: nothing left to draw
      {739, {-1, -1}, {-1, -1}, 0},  // phase 3's last page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene frame " + std::to_string(c.frame));
    const pc::Frame f = run().frame(c.frame);
    ASSERT_EQ(f.width, 320);
    if (c.caption != std::pair<int, int>{0, 0}) {
      EXPECT_EQ(rows_with(f, {kCaption, kBoth}), c.caption);
    }
    EXPECT_EQ(rows_with(f, {kShadow, kBoth}), c.shadow);
    if (c.balls >= 0) {
      EXPECT_EQ(pixels_below_shadow(f), c.balls);
    }
  }
}

TEST_F(RimbalzoScene, CaptionOfHeightZeroIsOneRowAndItsShadowAnother) {
  const pc::Frame first = run().frame(2);  // the page drawn in phase 1's first frame
  const pc::Frame full = run().frame(21);
  ASSERT_EQ(first.width, 320);
  ASSERT_EQ(full.width, 320);
  // All seven caption rows fall on one row: it has every column the full caption has.
  std::set<int> columns;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (at(full, x, y) == kCaption || at(full, x, y) == kBoth) columns.insert(x);
  ASSERT_FALSE(columns.empty());
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool set = columns.count(x) != 0;
      const Rgb want = y == 2 && set ? kCaption : y == 11 && set ? kShadow : kBlack;
      ASSERT_EQ(at(first, x, y), want) << "pixel " << x << "," << y;
    }
}

TEST_F(RimbalzoScene, CurtainClosesOnTheEmptyPageAFromTopAndBottom) {
  ASSERT_EQ(run().log.size(), kSceneFrames);
  std::vector<std::string> hashes;
  for (const HashLine& l : run().log) hashes.push_back(l.hash);
  const std::string black = korb_test::black_hash();
  EXPECT_EQ(hashes[738], black) << "phase 3 leaves an empty page on screen";
  for (int step = 1; step <= 32; ++step)
    EXPECT_EQ(hashes[738 + step], curtain_hash(step)) << "curtain step " << step;

  // The last frame: rows 1 to 128 and 72 to 199 filled, row 0 untouched.
  const pc::Frame last = run().frame(771);
  ASSERT_EQ(last.width, 320);
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(at(last, x, 0), kBlack) << "column " << x;
    for (int y = 1; y < 200; ++y) ASSERT_EQ(at(last, x, y), kCurtain) << x << "," << y;
  }
}

// The scene's frames in the show with seed 4242: the show's end-to-end test compares the
// show's frames with the same file.
TEST_F(RimbalzoScene, FrameHashesMatchGolden) {
  ASSERT_EQ(run().log.size(), kSceneFrames);
  EXPECT_TRUE(korb_test::matches_golden("rimbalzo.hashes",
                                        korb_test::cut_hash_log(run().log, 1, kSceneFrames)));
}

// A key waiting from the start ends each phase after one frame; the curtain runs in full,
// over page A, which shows the one ball of phase 2 when the curtain starts.
TEST(RimbalzoWithKey, ShowsOneFrameAPhaseThenTheWholeCurtain) {
  const SceneRun run = run_rimbalzo({2, 3, 35}, {0});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.log.size(), 3u + 32u);

  const pc::Frame full = run.frame(2);  // phase 2's first frame: both pages full, no ball
  ASSERT_EQ(full.width, 320);
  EXPECT_EQ(rows_with(full, {kCaption, kBoth}), std::make_pair(2, 72));
  EXPECT_EQ(pixels_below_shadow(full), 0);
  const pc::Frame one_ball = run.frame(3);
  ASSERT_EQ(one_ball.width, 320);
  EXPECT_EQ(pixels_below_shadow(one_ball), 1);

  // Curtain over caption and shadow: plane 0 set in rows 1 to 199.
  const pc::Frame last = run.frame(35);
  ASSERT_EQ(last.width, 320);
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(at(last, x, 0), kBlack) << "column " << x;
    for (int y = 1; y < 200; ++y) {
      const Rgb c = at(last, x, y);
      ASSERT_TRUE(c == kCurtain || c == kBoth) << x << "," << y;
    }
  }
}

// One ball on page A of mode 0x0D with the scene's tables over those the dots scene leaves.
class BallStep : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().reset(pc::MachineConfig{});
    setta_grx(0x0D);
    leave_dots_raster_tables();
    for (uint16_t y = 0; y <= 200; ++y) prey[y] = uint16_t(40 * y);  // the scene's own rows
    SAVESIN(185, 110);
    d_buffer_offset = 0;
    outpw(0x3C4, 0x0102);  // map mask: plane 0
  }
  static bool set(int x, int y) {
    return (pc::machine().vga.plane(0)[size_t(40 * y + x / 8)] & (0x80 >> (x % 8))) != 0;
  }
  static void plot(int x, int y) {
    pc::machine().vga.plane(0)[size_t(40 * y + x / 8)] |= 0x80 >> (x % 8);
  }
  static void clear() { pc::machine().vga.plane(0).fill(0); }
  static int pixels() {
    int n = 0;
    for (size_t i = 0; i < 8000; ++i) n += std::popcount(pc::machine().vga.plane(0)[i]);
    return n;
  }
};

TEST_F(BallStep, BallWithoutPhaseStepRollsOnTheFloor) {
  struct Case {
    int16_t alte;
    int row;
  };
  for (const Case c : {Case{1, 184}, Case{2, 185}, Case{4, 185}, Case{10, 185}}) {
    SCOPED_TRACE("alte " + std::to_string(c.alte));
    factor ball{0, c.alte, 3, 0, 100, 1};
    for (int step = 1; step <= 20; ++step) {
      clear();
      rimbalzo_ball_step(ball);
      EXPECT_EQ(ball.grado, 1);
      EXPECT_EQ(ball.alte, c.alte);
      EXPECT_EQ(ball.posy, c.row);
      EXPECT_EQ(ball.posx, 100 + 3 * step);
      EXPECT_TRUE(set(ball.posx, c.row));
      EXPECT_EQ(pixels(), 1);
    }
  }
}

TEST_F(BallStep, EachBounceLowersTheArcUntilItPeaksAtRow167) {
  factor ball{4, 1, 1, 0, 150, 1};
  std::vector<int> peaks;
  std::vector<int> heights;
  int peak = 200;
  for (int step = 0; step < 79 * 14; ++step) {
    const int16_t alte = ball.alte;
    clear();
    rimbalzo_ball_step(ball);
    if (ball.alte != alte) {  // a bounce ended the arc
      peaks.push_back(peak);
      heights.push_back(alte);
      peak = 200;
    }
    peak = std::min<int>(peak, ball.posy);
    ASSERT_LE(ball.posy, 185);
  }
  // The divisor rises from 1 to 10 and stays there; seno peaks at 184.
  ASSERT_GE(peaks.size(), 9u);
  const std::vector<int> first_peaks(peaks.begin(), peaks.begin() + 9);
  EXPECT_EQ(first_peaks, (std::vector<int>{1, 93, 124, 139, 149, 155, 159, 162, 165}));
  EXPECT_EQ(ball.alte, 10);
  EXPECT_EQ(peak, 167);
}

TEST_F(BallStep, TurnsAtTheSidesAndOnSetPixels) {
  struct Case {
    const char* what;
    int16_t posx, xdir;
    std::vector<std::pair<int, int>> preset;  // pixels already drawn this frame
    int16_t new_posx, new_xdir;
    std::pair<int, int> drawn;  // {-1, -1}: nothing drawn
  };
  const Case cases[] = {
      {"free", 100, 3, {}, 103, 3, {103, 185}},
      {"right side", 316, 3, {}, 319, -3, {319, 185}},
      {"left side", 2, -2, {}, 0, 2, {0, 185}},
      {"left of the screen is not drawn", 1, -5, {}, -4, 5, {-1, -1}},
      {"past the right edge draws on the next row", 318, 5, {}, 323, -5, {3, 186}},
      {"set pixel", 100, 3, {{103, 185}}, 103, -3, {103, 185}},
      {"pixel set elsewhere in the byte", 100, 3, {{102, 185}}, 103, 3, {103, 185}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    for (const auto& [x, y] : c.preset) plot(x, y);
    factor ball{0, 2, c.xdir, 0, c.posx, 1};
    rimbalzo_ball_step(ball);
    EXPECT_EQ(ball.posx, c.new_posx);
    EXPECT_EQ(ball.xdir, c.new_xdir);
    EXPECT_EQ(ball.posy, 185);
    std::set<std::pair<int, int>> expected(c.preset.begin(), c.preset.end());
    if (c.drawn.first >= 0) expected.insert(c.drawn);
    EXPECT_EQ(pixels(), int(expected.size()));
    if (c.drawn.first >= 0) {
      EXPECT_TRUE(set(c.drawn.first, c.drawn.second));
    }
  }
}

// A ball turned at the side that finds its pixel set is turned outward again; it then swings
// between the side column and a column beyond it while the side pixel stays clear.
TEST_F(BallStep, TurnedBallThatMeetsASetPixelSwingsAtTheSide) {
  factor ball{0, 2, 3, 0, 316, 1};
  std::vector<int16_t> columns;
  plot(319, 185);  // drawn earlier in the frame, by the caption or another ball
  for (int step = 0; step < 6; ++step) {
    rimbalzo_ball_step(ball);
    clear();
    columns.push_back(ball.posx);
  }
  EXPECT_EQ(columns, (std::vector<int16_t>{319, 322, 319, 322, 319, 322}));
}

}  // namespace
