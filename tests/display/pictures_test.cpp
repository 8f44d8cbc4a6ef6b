// The two stored pictures as they land on the text screen at byte 322: the rows, columns,
// characters and colours of the title picture and of the end screen.
#include "display/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "display/end_screen.h"
#include "display/uncrunch.h"
#include "pc/io.h"
#include "support/text_page.h"

namespace {

using korb_test::kMarkAttr;
using korb_test::kMarkChar;
constexpr int kScreenBytes = 4000;  // the 25 rows of 80 cells on the screen
constexpr uint8_t kFull = 0xDB, kUpper = 0xDF, kLower = 0xDC, kLight = 0xB0, kDark = 0xB2;

struct Cell {
  int row, column;
  uint8_t ch, attr;
  bool blank() const { return ch == ' '; }
};

// Screen cells a drawing wrote, found by marking every cell first.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { korb_test::mark_text_page(kScreenBytes); }
  static std::vector<Cell> Written() {
    std::vector<Cell> cells;
    for (int row = 0; row < korb_test::kTextRows; ++row)
      for (int column = 0; column < korb_test::kTextColumns; ++column) {
        const auto [ch, attr] = korb_test::text_cell(row, column);
        if (ch != kMarkChar || attr != kMarkAttr) cells.push_back({row, column, ch, attr});
      }
    return cells;
  }
  static std::vector<Cell> Visible(const std::vector<Cell>& cells) {
    std::vector<Cell> out;
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(out),
                 [](const Cell& c) { return !c.blank(); });
    return out;
  }
};

// Walks the codes of a crunched picture: how many new-line codes, and whether the last code
// is one.
std::pair<int, bool> NewLines(const uint8_t* data, int length) {
  int lines = 0;
  bool last_is_new_line = false;
  for (int i = 0; i < length;) {
    const uint8_t code = data[i];
    last_is_new_line = code == 24;
    lines += code == 24;
    i += code == 25 ? 2 : code == 26 ? 3 : 1;
  }
  return {lines, last_is_new_line};
}

TEST(Pictures, EveryLineOfBothEndsWithANewLine) {
  EXPECT_EQ(NewLines(IMAG, IMAG_LENGTH), std::make_pair(IMAG_DEPTH, true));
  EXPECT_EQ(NewLines(IMAGEDATA, IMAGEDATA_LENGTH), std::make_pair(IMAGEDATA_DEPTH, true));
}

TEST_F(PictureTest, TitlePictureIsABlockLogoInCyansAndBlueOverABarAndItsTail) {
  UNCRUNCH(IMAG, kPictureAt, IMAG_LENGTH);
  const std::vector<Cell> written = Written();
  ASSERT_FALSE(written.empty());
  std::set<int> rows;
  int left = 80, right = -1;
  for (const Cell& c : written) {
    rows.insert(c.row);
    left = std::min(left, c.column);
    right = std::max(right, c.column);
    if (c.blank()) {
      EXPECT_EQ(c.attr & 0x70, 0) << "blank on a colour at " << c.row << "," << c.column;
    }
  }
  EXPECT_EQ(*rows.begin(), 2);
  EXPECT_EQ(*rows.rbegin(), 19);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 78);

  std::set<int> attrs;
  for (const Cell& c : Visible(written)) {
    attrs.insert(c.attr);
    EXPECT_TRUE(c.ch == kFull || c.ch == kUpper || c.ch == kLower)
        << "character " << int(c.ch) << " at " << c.row << "," << c.column;
  }
  EXPECT_EQ(attrs, (std::set<int>{0x03, 0x09, 0x0B, 0x0F}));

  // The bar: screen row 15, every cell of columns 1-48 a block, nothing else.
  std::vector<int> bar;
  for (const Cell& c : written) {
    if (c.row == 15) {
      EXPECT_FALSE(c.blank()) << "column " << c.column;
      bar.push_back(c.column);
    }
  }
  ASSERT_EQ(bar.size(), 48u);
  EXPECT_EQ(bar.front(), 1);
  EXPECT_EQ(bar.back(), 48);

  // The tail: rows 16-19, each starting further right, from column 49 to column 55.
  int previous_start = 48, tail_right = 0;
  for (int row = 16; row <= 19; ++row) {
    int start = 80;
    for (const Cell& c : Visible(written)) {
      if (c.row != row) continue;
      start = std::min(start, c.column);
      tail_right = std::max(tail_right, c.column);
    }
    EXPECT_GT(start, previous_start) << "row " << row;
    if (row == 16) {
      EXPECT_EQ(start, 49);
    }
    previous_start = start;
  }
  EXPECT_EQ(tail_right, 55);
}

TEST_F(PictureTest, EndScreenIsALogoBesideTextWithOneHighlightedWord) {
  stampa_fine();
  const std::vector<Cell> written = Written();
  ASSERT_FALSE(written.empty());
  std::set<int> logo_attrs, text_attrs, text_rows;
  int logo_left = 80, logo_right = -1;
  for (const Cell& c : written) {
    // Line 11 runs one cell past the row: its last character is at row 14, column 0.
    const bool wrapped = c.row == 14 && c.column == 0;
    EXPECT_TRUE((c.row >= 2 && c.row <= 23)) << "row " << c.row;
    if (c.blank()) continue;
    if (c.ch == kFull || c.ch == kLight || c.ch == kDark) {
      logo_attrs.insert(c.attr);
      logo_left = std::min(logo_left, c.column);
      logo_right = std::max(logo_right, c.column);
    } else {
      EXPECT_TRUE(c.column >= 52 || wrapped) << "text at " << c.row << "," << c.column;
      text_attrs.insert(c.attr);
      if (!wrapped) text_rows.insert(c.row);
    }
  }
  EXPECT_EQ(logo_attrs, (std::set<int>{0x04, 0x0F}));
  EXPECT_EQ(logo_left, 1);
  EXPECT_EQ(logo_right, 53);
  EXPECT_EQ(text_attrs, (std::set<int>{0x0F, 0x70}));
  // Announcement, heading, eight members, closing words: picture lines 1-4, 6-14, 16-17,
  // 19-21.
  std::set<int> expected_rows;
  for (int line : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 21}) {
    expected_rows.insert(line + 2);
  }
  EXPECT_EQ(text_rows, expected_rows);

  const auto cell_at = [&](int row, int column) {
    const auto it = std::find_if(written.begin(), written.end(),
                                 [&](const Cell& c) { return c.row == row && c.column == column; });
    return it == written.end() ? Cell{row, column, kMarkChar, kMarkAttr} : *it;
  };
  EXPECT_EQ(cell_at(14, 0).attr, 0x0F);
  EXPECT_TRUE(std::ispunct(cell_at(14, 0).ch) || std::isalnum(cell_at(14, 0).ch));
  EXPECT_NE(cell_at(13, 79).ch, kMarkChar) << "line 11 fills its row to the end";

  // The highlighted word: 8 letters black on light grey in the closing words' second line
  // (screen row 19), then a blank in attribute 0.
  std::vector<Cell> grey;
  std::copy_if(written.begin(), written.end(), std::back_inserter(grey),
               [](const Cell& c) { return c.attr == 0x70; });
  ASSERT_EQ(grey.size(), 8u);
  for (size_t i = 0; i < grey.size(); ++i) {
    EXPECT_EQ(grey[i].row, 19);
    EXPECT_EQ(grey[i].column, grey[0].column + int(i));
    EXPECT_TRUE(std::isalpha(grey[i].ch));
  }
  const Cell after = cell_at(19, grey.back().column + 1);
  EXPECT_EQ(after.ch, ' ');
  EXPECT_EQ(after.attr, 0x00);
}

}  // namespace
