// Checks the VGA fonts that korb_fontembed embedded, through shapes every CP437 font shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "pc/fonts.h"

namespace {

std::span<const uint8_t> glyph_of(int rows, int code) {
  const std::span<const uint8_t> font =
      rows == 8 ? std::span<const uint8_t>(pc::kFont8x8) : std::span<const uint8_t>(pc::kFont8x16);
  return font.subspan(code * rows, rows);
}

int set_bits(std::span<const uint8_t> glyph) {
  int bits = 0;
  for (uint8_t row : glyph) bits += std::popcount(row);
  return bits;
}

// Rows first..last of a glyph all hold the same byte.
struct RowsCase {
  int rows;
  int code;
  int first, last;
  uint8_t value;
};

// 8x16 half blocks split at row 7, as on the VGA, so that row is left out.
constexpr RowsCase kRowsCases[] = {
    {8, 0x00, 0, 7, 0x00},  {16, 0x00, 0, 15, 0x00}, {8, 0x20, 0, 7, 0x00}, {16, 0x20, 0, 15, 0x00},
    {8, 0xDB, 0, 7, 0xFF},  {16, 0xDB, 0, 15, 0xFF}, {8, 0xDF, 0, 3, 0xFF}, {8, 0xDF, 4, 7, 0x00},
    {16, 0xDF, 0, 6, 0xFF}, {16, 0xDF, 8, 15, 0x00}, {8, 0xDC, 0, 3, 0x00}, {8, 0xDC, 4, 7, 0xFF},
    {16, 0xDC, 0, 6, 0x00}, {16, 0xDC, 8, 15, 0xFF}, {8, 0xDD, 0, 7, 0xF0}, {16, 0xDD, 0, 15, 0xF0},
    {8, 0xDE, 0, 7, 0x0F},  {16, 0xDE, 0, 15, 0x0F},
};

TEST(EmbeddedFonts, BlocksAndBlanksHaveTheirRows) {
  for (const RowsCase& c : kRowsCases) {
    const std::span<const uint8_t> glyph = glyph_of(c.rows, c.code);
    for (int r = c.first; r <= c.last; ++r) {
      EXPECT_EQ(glyph[r], c.value)
          << "8x" << c.rows << " glyph 0x" << std::hex << c.code << std::dec << " row " << r;
    }
  }
}

TEST(EmbeddedFonts, ShadesDarkenTowardsTheFullBlock) {
  for (int rows : {8, 16}) {
    SCOPED_TRACE(rows);
    EXPECT_LT(set_bits(glyph_of(rows, 0xB0)), set_bits(glyph_of(rows, 0xB1)));
    EXPECT_LT(set_bits(glyph_of(rows, 0xB1)), set_bits(glyph_of(rows, 0xB2)));
    EXPECT_LT(set_bits(glyph_of(rows, 0xB2)), set_bits(glyph_of(rows, 0xDB)));
  }
}

TEST(EmbeddedFonts, PrintableAsciiGlyphsAreDrawnAndDistinct) {
  for (int rows : {8, 16}) {
    std::set<std::vector<uint8_t>> seen;
    for (int code = 0x21; code <= 0x7E; ++code) {
      const std::span<const uint8_t> glyph = glyph_of(rows, code);
      EXPECT_GT(set_bits(glyph), 0) << "8x" << rows << " '" << static_cast<char>(code) << "'";
      seen.emplace(glyph.begin(), glyph.end());
    }
    EXPECT_EQ(seen.size(), 0x7Eu - 0x21u + 1) << "8x" << rows << " has look-alike glyphs";
  }
}

// Some console fonts list ═ under the ─ glyph; the text font must keep the real shapes.
TEST(EmbeddedFonts, DoubleLinesAreNotDrawnAsSingleLines) {
  constexpr int kPairs[][2] = {{0xCD, 0xC4}, {0xBA, 0xB3}, {0xC9, 0xDA}, {0xBC, 0xD9}};
  for (const auto& [double_line, single_line] : kPairs) {
    const std::span<const uint8_t> a = glyph_of(16, double_line), b = glyph_of(16, single_line);
    EXPECT_FALSE(std::equal(a.begin(), a.end(), b.begin()))
        << "8x16 0x" << std::hex << double_line << " looks like 0x" << single_line;
  }
}

}  // namespace
