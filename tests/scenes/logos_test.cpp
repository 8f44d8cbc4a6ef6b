// The logos scene on a machine of its own, started as the show starts it, and the move of
// a single worm.
#include "scenes/logos/logos.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "display/sine_tables.h"
#include "pc/fonts.h"
#include "scenes/logos/worm_step.h"
#include "support/golden.h"
#include "support/scene_run.h"
#include "support/show_length.h"

namespace {

using korb_test::at;
using korb_test::dac;
using korb_test::HashLine;
using korb_test::Rgb;
using korb_test::SceneRun;

constexpr uint64_t kSceneFrames = korb_test::kLogosFrames;
// The time of day when the show started with seed 4242 (the golden log's run) reaches the
// scene, 62110.22 ms: the worms' random numbers are seeded from it. The scene reads nothing
// else that the scene before it leaves.
constexpr int64_t kShowClockMs = 62110;
constexpr int kWorms = 840;
constexpr const char* kFirstText = "intro";
constexpr const char* kSecondText = " krb ";

// Pixel values 0 to 3 as the scene sets DAC entries 0 to 3 (entry 0 from its first frame on).
constexpr std::array<Rgb, 4> kColours = {dac(2, 4, 8), dac(8, 10, 12), dac(18, 10, 12),
                                         dac(28, 10, 12)};

// The pixel value 0..3 of a colour, -1 for any other colour.
int value_at(const pc::Frame& f, int x, int y) {
  const Rgb c = at(f, x, y);
  for (int v = 0; v < 4; ++v)
    if (kColours[size_t(v)] == c) return v;
  return -1;
}

// The fill pattern of the page drawn in scene frame n: 0xFFFF loses a bit every 11 frames.
uint16_t fill_of_drawn_frame(uint64_t n) {
  return n < 176 ? uint16_t(0xFFFF >> (n / 11)) : 0;
}

// Whether pixel x of a row is set by the fill: the word is stored low byte first.
bool fill_set(uint16_t doda, int x) {
  const int bit = x % 16;  // pixel within the 16-pixel group
  const uint8_t byte = bit < 8 ? uint8_t(doda) : uint8_t(doda >> 8);
  return (byte & (0x80 >> (bit % 8))) != 0;
}

// The blocks of a five-character text at (posx, posy): each glyph pixel of the 8x8 font a
// block 32 pixels wide from the byte holding posx + 256 letter + 32 column and 31 rows high
// from posy + 30 row + 1; blocks starting at x <= 0 or x >= 290 are left out whole, rows 0
// and 195 to 199 are never written.
std::vector<bool> text_blocks(int posx, int posy, const char* text) {
  std::vector<bool> cover(320 * 200);
  for (int letter = 0; letter < 5; ++letter) {
    const uint8_t ch = uint8_t(text[letter]);
    if (ch == ' ') continue;
    for (int gy = 0; gy < 8; ++gy)
      for (int gx = 0; gx < 8; ++gx) {
        if ((pc::kFont8x8[size_t(ch) * 8 + gy] & (0x80 >> gx)) == 0) continue;
        const int start = posx + 256 * letter + 32 * gx;
        if (start <= 0 || start >= 290) continue;
        for (int row = posy + 30 * gy + 1; row <= posy + 30 * gy + 31; ++row) {
          if (row <= 0 || row >= 195) continue;
          for (int x = start / 8 * 8; x < start / 8 * 8 + 32; ++x)
            cover[size_t(row * 320 + x)] = true;
        }
      }
  }
  return cover;
}

struct Texts {
  int x1, y1, x2, y2;
};

// Where the texts of the page drawn in scene frame n stand, from the scene's sine tables.
Texts texts_of_drawn_frame(uint64_t n) {
  SAVESIN(585, 80);
  const int dx = int(4 * n % 628), dy = int(3 * n % 628);
  return {seno[size_t(dx)] - 400, coseno[size_t(dy)] - 10, 4 * coseno[size_t(dx)] - 410,
          seno[size_t(dy)] / 3 - 10};
}

// Checks a shown frame against the fill and the texts of the page drawn the frame before:
// plane 0 holds fill and first text, plane 1 fill and second text; a worm sets both planes
// of its pixel, so any other pixel is value 3, and there are at most 840 of them.
::testing::AssertionResult shows_page(const pc::Frame& f, uint16_t doda, const Texts& t) {
  if (f.width != 320 || f.height != 200) return ::testing::AssertionFailure() << "no picture";
  const auto first = text_blocks(t.x1, t.y1, kFirstText);
  const auto second = text_blocks(t.x2, t.y2, kSecondText);
  int worms = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool fill = fill_set(doda, x);
      const size_t i = size_t(y * 320 + x);
      const int want = (fill || first[i] ? 1 : 0) | (fill || second[i] ? 2 : 0);
      const int got = value_at(f, x, y);
      if (got == want) continue;
      if (got != 3 || x > 255)
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " has value " << got << ", expected " << want;
      ++worms;
    }
  if (worms > kWorms) return ::testing::AssertionFailure() << worms << " stray pixels";
  return ::testing::AssertionSuccess();
}

std::vector<uint64_t> picture_frames() {
  std::vector<uint64_t> frames = {1, 2, 11, 12, 13, 176, 177, 630};
  for (uint64_t f = 10; f <= kSceneFrames; f += 10) frames.push_back(f);
  return frames;
}

SceneRun run_logos(const std::vector<uint64_t>& pictures,
                   const std::vector<uint64_t>& key_at = {}) {
  return korb_test::run_scene(logos,
                              {.clock_ms = kShowClockMs, .pictures = pictures, .key_at = key_at});
}

class LogosScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = std::make_unique<SceneRun>(run_logos(picture_frames())); }
  static void TearDownTestSuite() { run_.reset(); }
  static const SceneRun& run() { return *run_; }

 private:
  static std::unique_ptr<SceneRun> run_;
};

std::unique_ptr<SceneRun> LogosScene::run_;

TEST_F(LogosScene, Lasts700FramesInMode0D) {
  EXPECT_EQ(run().exit_code, 0);
  EXPECT_EQ(run().log.size(), kSceneFrames);
  for (const HashLine& l : run().log) {
    ASSERT_EQ(l.mode, "0d") << "frame " << l.frame;
  }
  ASSERT_FALSE(run().log.empty());
  EXPECT_EQ(run().log.front().hash, korb_test::black_hash()) << "a blank first frame";
}

// Frame n shows the page drawn in frame n - 1; the first shows the blank page A.
TEST_F(LogosScene, FillIsSolidAtFirstAndGoneFromThePageOfFrame176) {
  const pc::Frame blank = run().frame(1);
  ASSERT_EQ(blank.width, 320);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(at(blank, x, y), Rgb{}) << x << "," << y;

  for (const uint64_t shown : {2, 11}) {
    const pc::Frame solid = run().frame(shown);
    ASSERT_EQ(solid.width, 320);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(value_at(solid, x, y), 3) << "frame " << shown << " pixel " << x << "," << y;
  }

  // Right of the worms' reach and outside the texts' rows only the fill shows: each shift
  // darkens one more pixel of every 16, pixels 8 to 15 first, then 0 to 7.
  struct Case {
    uint64_t shown;
    uint16_t doda;
  };
  for (const Case c : {Case{12, 0x7FFF}, Case{13, 0x7FFF}, Case{100, 0x007F}, Case{120, 0x003F},
                       Case{176, 0x0001}, Case{177, 0}, Case{700, 0}}) {
    SCOPED_TRACE("frame " + std::to_string(c.shown));
    ASSERT_EQ(fill_of_drawn_frame(c.shown - 1), c.doda);
    const pc::Frame f = run().frame(c.shown);
    ASSERT_EQ(f.width, 320);
    for (const int y : {0, 195, 196, 197, 198, 199})
      for (int x = 256; x < 320; ++x)
        ASSERT_EQ(value_at(f, x, y), fill_set(c.doda, x) ? 3 : 0) << x << "," << y;
  }
}

// The page drawn in frame 629 has the first frame's table indexes again (dx = 4, dy = 3),
// with the fill gone: the texts stand at (-377, 69) and (-94, -5).
TEST_F(LogosScene, TextsStandAtTheirFirstFramePlaces) {
  EXPECT_TRUE(shows_page(run().frame(630), 0, {-377, 69, -94, -5}));
}

TEST_F(LogosScene, TextsSwingOnTheirSinePaths) {
  for (uint64_t shown = 10; shown <= kSceneFrames; shown += 10) {
    SCOPED_TRACE("frame " + std::to_string(shown));
    EXPECT_TRUE(shows_page(run().frame(shown), fill_of_drawn_frame(shown - 1),
                           texts_of_drawn_frame(shown - 1)));
  }
}

TEST_F(LogosScene, NoTextInRowZeroNorInRows195To199) {
  for (const uint64_t shown : picture_frames()) {
    if (shown == 1) continue;
    const pc::Frame f = run().frame(shown);
    ASSERT_EQ(f.width, 320) << "frame " << shown;
    for (const int y : {0, 195, 196, 197, 198, 199})
      for (int x = 0; x < 320; ++x) {
        const int v = value_at(f, x, y);
        ASSERT_TRUE(v == 0 || v == 3) << "frame " << shown << " pixel " << x << "," << y;
      }
  }
}

// The scene's frames in the show with seed 4242: the show's end-to-end test compares the
// show's frames with the same file.
TEST_F(LogosScene, FrameHashesMatchGolden) {
  ASSERT_EQ(run().log.size(), kSceneFrames);
  EXPECT_TRUE(korb_test::matches_golden("logos.hashes",
                                        korb_test::cut_hash_log(run().log, 1, kSceneFrames)));
}

// A key waiting when the scene starts (it cuts the scenes before short) does not end it.
TEST(LogosWithKey, StillLasts700Frames) {
  const SceneRun run = run_logos({}, {0});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.log.size(), kSceneFrames);
}

TEST(WormStep, PushesBackFromTheEdgesThenMovesWithWrapAround) {
  struct Case {
    const char* what;
    uint16_t dirx;
    uint8_t x, y;
    uint8_t new_x, new_y;
  };
  const Case cases[] = {
      {"right", 1, 100, 100, 101, 100},
      {"left", 2, 100, 100, 99, 100},
      {"down", 3, 100, 100, 100, 101},
      {"up", 4, 100, 100, 100, 99},
      {"down right", 6, 100, 100, 101, 101},
      {"up right", 7, 100, 100, 101, 99},
      {"up left", 8, 100, 100, 99, 99},
      {"down left", 9, 100, 100, 99, 101},
      {"jump", 10, 100, 100, 103, 102},
      {"rest 0", 0, 100, 100, 100, 100},
      {"rest 5", 5, 100, 100, 100, 100},
      {"rest 11", 11, 100, 100, 100, 100},
      {"rest 14", 14, 100, 100, 100, 100},
      {"jump from 253 wraps to column 0", 10, 253, 50, 0, 52},
      {"column 0 is pushed to 12 first", 2, 0, 50, 11, 50},
      {"column 254 is pushed back by 12", 1, 254, 50, 243, 50},
      {"column 255 is pushed back by 12", 0, 255, 50, 243, 50},
      {"column 253 stays", 1, 253, 50, 254, 50},
      {"jump from row 198 reaches row 200", 10, 50, 198, 53, 200},
      {"row 199 is pushed back by 12", 3, 50, 199, 50, 188},
      {"row 200 is pushed back by 12", 0, 50, 200, 50, 188},
      {"row 0 is pushed to 12 first", 4, 50, 0, 50, 11},
      {"from the start corner to the origin", 8, 1, 1, 0, 0},
      {"corner 0,0 is pushed on both axes", 0, 0, 0, 12, 12},
  };
  for (const Case& c : cases) {
    const WormPosition p = logos_worm_step(c.dirx, c.x, c.y);
    EXPECT_EQ(p.x, c.new_x) << c.what;
    EXPECT_EQ(p.y, c.new_y) << c.what;
  }
}

}  // namespace
