// The sphere scene on a machine of its own, which is how the show runs it: it is the first
// scene, right after power-on. What the scene draws at time t is on screen in frame t + 2
// (frame 1 is the picture alone, at the first retrace wait). Points are the cells of the
// text page shown with the attribute 0x55.
#include "scenes/sphere/sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/sine_tables.h"
#include "pc/machine/machine.h"
#include "support/golden.h"
#include "support/scene_run.h"
#include "support/show_length.h"
#include "support/text_page.h"

namespace {

constexpr int kSceneFrames = int(korb_test::kSphereFrames);
constexpr uint8_t kPointAttribute = 0x55;
constexpr uint8_t kPointChar = 0x8C;  // a solid block in magenta on magenta

using Cell = std::pair<int, int>;  // row, column

// The cells of a page shown with the points' attribute.
std::set<Cell> point_cells(const korb_test::ShownPage& page) {
  std::set<Cell> cells;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if (page.at(r, c).attr == kPointAttribute) cells.insert({r, c});
  return cells;
}

// The sphere as listed for the scene: nine rings of 31 points, ring heights and radii from
// the top ring down; within a ring the points go by table index 20, 40, ..., 620.
struct Ring {
  int y, radius;
};
constexpr std::array<Ring, 9> kRings = {{{131, 30},
                                         {116, 58},
                                         {87, 80},
                                         {47, 94},
                                         {0, 99},
                                         {-49, 95},
                                         {-96, 82},
                                         {-137, 61},
                                         {-167, 34}}};

struct Point {
  int x, y, z;
};

std::vector<Point> ring_model() {
  SAVESIN(100, 100);
  std::vector<Point> points;
  for (const Ring& ring : kRings)
    for (int p = 1; p <= 31; ++p)
      points.push_back(
          {ring.radius * seno[20 * p] / 50, ring.y, ring.radius * coseno[20 * p] / 60});
  return points;
}

// The cells the scene covers at time t: the first points of the model, revealed one per
// frame from t = 202 and stopping at `cap`, turned by the angles of that frame and projected
// onto the text grid (centre column 40, row 15), each point two cells wide.
std::set<Cell> expected_cells(const std::vector<Point>& model, int t, int cap = 268) {
  std::set<Cell> cells;
  if (t < 0) return cells;
  const int shown = std::clamp(t - 201, 0, cap);
  const int ax = (101 + t) % 628, ay = 2 * (t + 1) % 628, az = 3 * (t + 1) % 628;
  for (int i = 0; i < shown; ++i) {
    const Point& m = model[i];
    const int y1 = (m.y * coseno[ax] - m.z * seno[ax]) / 140;
    const int z1 = (m.z * coseno[ax] + m.y * seno[ax]) / 80;
    const int x2 = (m.x * coseno[ay] - z1 * seno[ay]) / 160;
    const int z2 = (z1 * coseno[ay] + m.x * seno[ay]) / 160;
    const int x3 = (x2 * coseno[az] - y1 * seno[az]) / 180;
    const int y3 = (y1 * coseno[az] + x2 * seno[az]) / 220;
    if (z2 == 100) continue;
    const int sx = (x3 * 100 - z2) / (100 - z2) + 40;
    const int sy = (y3 * 100 - z2) / (100 - z2) + 15;
    if (sx > 0 && sx < 79 && sy > 0 && sy < 24) {
      cells.insert({sy, sx});
      cells.insert({sy, sx + 1});
    }
  }
  return cells;
}

class SphereScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    screens_.clear();
    run_ = std::make_unique<korb_test::SceneRun>(korb_test::run_scene(
        sphere, {.each_frame = [](uint64_t) { screens_.push_back(korb_test::shown_page()); }}));
  }
  static void TearDownTestSuite() {
    run_.reset();
    screens_.clear();
  }
  static const korb_test::ShownPage& frame(int f) { return screens_.at(size_t(f - 1)); }

  static std::unique_ptr<korb_test::SceneRun> run_;
  static std::vector<korb_test::ShownPage> screens_;
};

std::unique_ptr<korb_test::SceneRun> SphereScene::run_;
std::vector<korb_test::ShownPage> SphereScene::screens_;

TEST_F(SphereScene, RunsThousandTextFramesAfterEightyEmptyLines) {
  ASSERT_EQ(run_->exit_code, 0);
  const auto& log = run_->log;
  ASSERT_EQ(log.size(), size_t(kSceneFrames));
  ASSERT_EQ(screens_.size(), size_t(kSceneFrames));
  for (const auto& line : log) {
    EXPECT_EQ(line.mode, "03") << "frame " << line.frame;
    EXPECT_EQ(line.width, 720) << "frame " << line.frame;
  }
  std::string eighty_lines;
  for (int i = 0; i < 80; ++i) eighty_lines += "\r\n";
  EXPECT_EQ(run_->stdout_bytes, eighty_lines);
  // The scrolling leaves row 0 blank, and the scene never writes it.
  for (int c = 0; c < 80; ++c) EXPECT_EQ(frame(1).at(0, c).ch, ' ') << "column " << c;
}

TEST_F(SphereScene, FirstPointPairAppearsAtTime240) {
  for (int t = -1; t < 240; ++t)
    ASSERT_TRUE(point_cells(frame(t + 2)).empty()) << "a point at time " << t;
  const auto first = point_cells(frame(242));
  ASSERT_FALSE(first.empty());
  for (const auto& [row, column] : first) {
    // Every point is a pair of solid cells side by side.
    const bool pair = first.count({row, column - 1}) || first.count({row, column + 1});
    EXPECT_TRUE(pair) << "lone cell at row " << row << " column " << column;
    EXPECT_EQ(frame(242).at(row, column).ch, kPointChar);
  }
}

TEST_F(SphereScene, PointsAreTheListedRingsTurnedAndProjected) {
  const auto model = ring_model();
  for (int f = 1; f <= kSceneFrames; ++f) {
    const auto expected = expected_cells(model, f - 2);
    const auto drawn = point_cells(frame(f));
    ASSERT_EQ(drawn, expected) << "frame " << f << " (time " << f - 2 << "): " << drawn.size()
                               << " point cells drawn, " << expected.size() << " expected";
  }
  // The last 11 model points are never drawn: with them the screen would differ.
  bool cap_seen = false;
  for (int f = 471; f <= kSceneFrames && !cap_seen; ++f)
    cap_seen = expected_cells(model, f - 2, 279) != point_cells(frame(f));
  EXPECT_TRUE(cap_seen);
}

TEST_F(SphereScene, PictureComesBackUnderMovingPoints) {
  // Frame 2 is the first frame the loop built: blank cells of attribute 0, then the picture.
  const korb_test::ShownPage& picture = frame(2);
  for (int f = 2; f <= kSceneFrames; ++f) {
    const korb_test::ShownPage& s = frame(f);
    for (int c = 0; c < 80; ++c) {
      ASSERT_NE(s.at(0, c).attr, kPointAttribute) << "frame " << f;
      ASSERT_NE(s.at(24, c).attr, kPointAttribute) << "frame " << f;
    }
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        if (s.at(r, c).attr == kPointAttribute) continue;
        ASSERT_EQ(s.at(r, c), picture.at(r, c)) << "frame " << f << " row " << r << " col " << c;
      }
  }
}

// Frames 1 to 1000 of the show; the show's end-to-end test compares the show's frames with
// the same file. The title picture is part of every frame: when it changes, regenerate with
// KORB_UPDATE_GOLDEN=1.
TEST_F(SphereScene, FrameHashesMatchGolden) {
  EXPECT_TRUE(korb_test::matches_golden("sphere.hashes",
                                        korb_test::cut_hash_log(run_->log, 1, kSceneFrames)));
}

}  // namespace
