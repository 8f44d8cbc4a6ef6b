// Sharp-bilinear scaling on the CPU: whole multiples stay blocks of one colour, other sizes
// blend at most one output pixel at each edge between two pixels, and only the rows that
// depend on changed rows are drawn again.
#include "host/common/scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// A picture whose every pixel has its own colour: red = x, green = y, blue = 200.
pc::Frame gradient(int width, int height) {
  pc::Frame f{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &f.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 200, p[3] = 255;
    }
  return f;
}

struct Output {
  Size size;
  std::vector<uint32_t> pixels;
  explicit Output(Size s, uint32_t fill = 0xDEADBEEF)
      : size(s), pixels(size_t(s.w) * size_t(s.h), fill) {}
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(size.w) + size_t(x)]; }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
};

constexpr PixelFormat kXrgb{16, 8, 0};

uint32_t xrgb(int r, int g, int b) {
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

TEST(SharpScaler, WholeMultiplesAreBlocksOfOneColour) {
  // Pixels of 5:6, as 320x200 has them: an 8x5 picture fills 40x30 at 5 across and 6 down.
  const pc::Frame frame = gradient(8, 5);
  const ScalePlan plan = plan_scale(8, 5, 40, 30);
  ASSERT_EQ(plan.dest, (Rect{0, 0, 40, 30}));
  ASSERT_EQ(plan.factor_x, 5);
  ASSERT_EQ(plan.factor_y, 6);
  ASSERT_FALSE(plan.smooth);
  Output out({40, 30});
  SharpScaler scaler;
  EXPECT_EQ(scaler.draw(frame, {0, 5}, plan, out.size, kXrgb, out.bytes(), 40 * 4, false),
            (RowSpan{0, 30}));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(out.at(x, y), xrgb(x / 5, y / 6, 200)) << x << "," << y;
}

TEST(SharpScaler, ChannelsLandWhereThePixelFormatPutsThem) {
  const pc::Frame frame = gradient(4, 3);
  Output out({4, 3});
  SharpScaler scaler;
  scaler.draw(frame, {0, 3}, plan_scale(4, 3, 4, 3), out.size, {0, 8, 16}, out.bytes(), 16, true);
  EXPECT_EQ(out.at(3, 2), uint32_t(200 << 16 | 2 << 8 | 3));
}

struct AxisCase {
  int source, factor, dest;
};

class AxisTaps : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisTaps, EachEdgeBlendsAtMostOneOutputPixelAndEveryPixelIsSeen) {
  const AxisCase& c = GetParam();
  const std::vector<Tap> taps = axis_taps(c.source, c.factor, c.dest);
  ASSERT_EQ(taps.size(), size_t(c.dest));
  std::vector<int> pure(size_t(c.source), 0), blended(size_t(c.source), 0);
  for (size_t i = 0; i < taps.size(); ++i) {
    const Tap& t = taps[i];
    ASSERT_TRUE(t.weight < 256 && t.a >= 0 && t.b < c.source) << i;
    if (t.weight == 0) {
      ASSERT_EQ(t.a, t.b);
      ++pure[size_t(t.a)];
    } else {
      ASSERT_EQ(t.b, t.a + 1) << "only neighbours mix";
      ++blended[size_t(t.a)];
    }
    if (i > 0) {
      ASSERT_GE(t.a, taps[i - 1].a) << "in order";
    }
    // Symmetric: the picture is not shifted to one side.
    const Tap& m = taps[taps.size() - 1 - i];
    ASSERT_EQ(t.a + m.b, c.source - 1) << i;
  }
  for (int p = 0; p < c.source; ++p) {
    EXPECT_LE(blended[size_t(p)], 1) << "edge after pixel " << p;
    EXPECT_GE(pure[size_t(p)], c.dest / c.source - 1) << "pixel " << p;
    EXPECT_LE(pure[size_t(p)], c.dest / c.source + 1) << "pixel " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, AxisTaps,
                         ::testing::Values(AxisCase{640, 2, 988}, AxisCase{480, 2, 741},
                                           AxisCase{720, 2, 1440}, AxisCase{400, 3, 1080},
                                           AxisCase{200, 6, 1080}, AxisCase{320, 5, 1440},
                                           AxisCase{400, 2, 741}));

TEST(SharpScaler, ABlendSitsBetweenItsNeighboursAndPureAreasStayPure) {
  // Two columns, black and white, into 3 output columns (1.5 each): the middle one blends.
  pc::Frame frame{2, 1, {0, 0, 0, 255, 255, 255, 255, 255}};
  const ScalePlan plan{{0, 0, 3, 2}, 2, 2, true};
  Output out({3, 2});
  SharpScaler scaler;
  scaler.draw(frame, {0, 1}, plan, out.size, kXrgb, out.bytes(), 12, true);
  EXPECT_EQ(out.at(0, 0), xrgb(0, 0, 0));
  EXPECT_EQ(out.at(2, 1), xrgb(255, 255, 255));
  const uint32_t mid = out.at(1, 0) & 0xFF;
  EXPECT_GT(mid, 64u);
  EXPECT_LT(mid, 192u);
  EXPECT_EQ(out.at(1, 0), out.at(1, 1)) << "grey, the same in every channel and row";
  EXPECT_EQ(out.at(1, 0), mid * 0x010101u);
}

TEST(SharpScaler, DrawsOnlyTheRowsThatDependOnChangedRowsAndKeepsTheBars) {
  pc::Frame frame = gradient(64, 48);
  const Size size{120, 60};  // the 4:3 area is 80x60, bars of 20 on both sides
  const ScalePlan plan = plan_scale(64, 48, size.w, size.h);
  ASSERT_EQ(plan.dest, (Rect{20, 0, 80, 60}));
  Output out(size);
  SharpScaler scaler;
  EXPECT_EQ(scaler.draw(frame, {0, 48}, plan, size, kXrgb, out.bytes(), size.w * 4, false),
            (RowSpan{0, 60}))
      << "a first draw is everything";
  EXPECT_EQ(out.at(5, 30), 0u) << "bars cleared";
  EXPECT_EQ(out.at(119, 0), 0u);

  // Row 20 changes; the output is marked, so rows not drawn again keep the mark.
  for (int x = 0; x < 64; ++x) frame.rgba[(size_t(20) * 64 + size_t(x)) * 4 + 2] = 7;
  for (uint32_t& p : out.pixels) p |= 0x01000000;
  const RowSpan rows =
      scaler.draw(frame, {20, 21}, plan, size, kXrgb, out.bytes(), size.w * 4, false);
  EXPECT_FALSE(rows.empty());
  EXPECT_LE(rows.end - rows.first, 3) << "1.25 output rows per picture row";
  for (int y = 0; y < size.h; ++y) {
    const bool drawn = (out.at(40, y) & 0x01000000) == 0;
    EXPECT_EQ(drawn, y >= rows.first && y < rows.end) << y;
  }
  // What it drew is what a full draw makes.
  Output full(size);
  SharpScaler fresh;
  fresh.draw(frame, {0, 48}, plan, size, kXrgb, full.bytes(), size.w * 4, true);
  for (int y = rows.first; y < rows.end; ++y)
    for (int x = 20; x < 100; ++x) ASSERT_EQ(out.at(x, y), full.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace host
