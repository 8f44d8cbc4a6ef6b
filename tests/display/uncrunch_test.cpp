// The crunched-picture decoder, code by code, read back from the emulated text page.
#include "display/uncrunch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/io.h"
#include "support/text_page.h"

namespace {

using korb_test::kMarkAttr;
using korb_test::kMarkChar;
using korb_test::kTextSegment;
using korb_test::kTextWindow;

struct Cell {
  int offset;  // byte offset of the cell's character in the text window
  uint8_t ch, attr;
};

constexpr int At(int row, int column) {
  return 160 * row + 2 * column;
}

class UncrunchTest : public ::testing::Test {
 protected:
  void SetUp() override { korb_test::mark_text_page(); }
  // The whole window holds the mark except for the expected cells.
  static void ExpectWindow(const std::vector<Cell>& cells) {
    std::vector<uint8_t> expected(kTextWindow);
    for (uint32_t o = 0; o < kTextWindow; o += 2) {
      expected[o] = kMarkChar;
      expected[o + 1] = kMarkAttr;
    }
    for (const Cell& c : cells) {
      expected[c.offset] = c.ch;
      expected[c.offset + 1] = c.attr;
    }
    int wrong = 0;
    for (uint32_t o = 0; o < kTextWindow && wrong < 8; ++o) {
      const uint8_t got = peekb(kTextSegment, uint16_t(o));
      if (got != expected[o]) {
        ++wrong;
        ADD_FAILURE() << "byte " << o << " (row " << o / 160 << ", column " << o % 160 / 2
                      << (o % 2 ? ", attribute" : ", character") << ") is " << int(got)
                      << ", expected " << int(expected[o]);
      }
    }
  }
};

// count cells of one character and attribute from offset on.
std::vector<Cell> CellRun(int offset, int count, uint8_t ch, uint8_t attr) {
  std::vector<Cell> cells;
  for (int i = 0; i < count; ++i) cells.push_back({offset + 2 * i, ch, attr});
  return cells;
}

std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct CodeCase {
  const char* name;
  std::vector<uint8_t> data;
  uint16_t destination;
  std::vector<Cell> cells;
};

void PrintTo(const CodeCase& c, std::ostream* os) {
  *os << c.name;
}

class CodeTest : public UncrunchTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTest, WritesTheCells) {
  const CodeCase& c = GetParam();
  UNCRUNCH(c.data.data(), c.destination, int16_t(c.data.size()));
  ExpectWindow(c.cells);
}

const CodeCase kCodeCases[] = {
    {"black_before_any_colour", {'A', 'B'}, 0, {{0, 'A', 0x00}, {2, 'B', 0x00}}},
    {"foreground", {12, 'A', 3, 'B'}, 0, {{0, 'A', 0x0C}, {2, 'B', 0x03}}},
    {"background_keeps_foreground_and_blink",
     {27, 14, 'A', 21, 'B', 16, 'C'},
     0,
     {{0, 'A', 0x8E}, {2, 'B', 0xDE}, {4, 'C', 0x8E}}},
    {"foreground_keeps_background_and_blink",
     {27, 20, 9, 'A', 2, 'B'},
     0,
     {{0, 'A', 0xC9}, {2, 'B', 0xC2}}},
    {"blink_toggles", {15, 27, 'A', 27, 'B'}, 0, {{0, 'A', 0x8F}, {2, 'B', 0x0F}}},
    {"blank_run_of_one", {15, 25, 0, 'X'}, 0, {{0, ' ', 0x0F}, {2, 'X', 0x0F}}},
    {"blank_run_of_256",
     {19, 25, 255, 'X'},
     0,
     CellRun(0, 256, ' ', 0x30) + CellRun(512, 1, 'X', 0x30)},
    {"character_run_of_one", {7, 26, 0, 0xDB, 'X'}, 0, {{0, 0xDB, 0x07}, {2, 'X', 0x07}}},
    {"character_run_of_256",
     {10, 26, 255, 0xDB, 'X'},
     0,
     CellRun(0, 256, 0xDB, 0x0A) + CellRun(512, 1, 'X', 0x0A)},
    {"character_run_of_a_code_byte", {26, 2, 24}, 0, CellRun(0, 3, 24, 0x00)},
    // Each ignored code is one byte: with the length exact, 'A' is still reached.
    {"ignored_codes", {28, 29, 30, 31, 'A'}, 0, {{0, 'A', 0x00}}},
    {"new_lines_start_below_the_first_cell",
     {15, 'A', 24, 'B', 24, 24, 'C'},
     322,
     {{At(2, 1), 'A', 0x0F}, {At(3, 1), 'B', 0x0F}, {At(5, 1), 'C', 0x0F}}},
    // 80 cells from column 1 end in column 0 of the next row; the new line still starts
    // 160 bytes after the line before, over the 'Y'.
    {"long_line_runs_into_the_next_row",
     {15, 26, 79, 'X', 'Y', 'W', 24, 'Z'},
     322,
     CellRun(At(2, 1), 80, 'X', 0x0F) +
         std::vector<Cell>{{At(3, 1), 'Z', 0x0F}, {At(3, 2), 'W', 0x0F}}},
};

INSTANTIATE_TEST_SUITE_P(Codes, CodeTest, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UncrunchTest, LengthZeroWritesNothing) {
  const uint8_t data[] = {15, 'A'};
  UNCRUNCH(data, 0, 0);
  ExpectWindow({});
}

TEST_F(UncrunchTest, StopsAtTheLengthNotAtTheEndOfTheData) {
  const uint8_t data[] = {15, 'A', 'B', 24, 'C'};
  UNCRUNCH(data, 0, 2);
  ExpectWindow({{0, 'A', 0x0F}});
}

TEST_F(UncrunchTest, EveryCallStartsBlackOnBlack) {
  const uint8_t colour[] = {0x0E, 20, 27};
  const uint8_t text[] = {'A'};
  UNCRUNCH(colour, 0, sizeof colour);
  UNCRUNCH(text, 0, sizeof text);
  ExpectWindow({{0, 'A', 0x00}});
}

// The last cells of the window, then a run that would go on past it: on the machine the
// window wraps, so a write past its end would land at its start.
TEST_F(UncrunchTest, NeverWritesPastTheTextWindow) {
  const uint8_t data[] = {15, 26, 255, 'X', 24, 24, 'Y'};
  const uint16_t last_row = uint16_t(kTextWindow - 160);
  UNCRUNCH(data, uint16_t(kTextWindow - 8), sizeof data);
  ExpectWindow(CellRun(int(kTextWindow) - 8, 4, 'X', 0x0F));
  UNCRUNCH(data + 4, last_row, 3);  // two new lines from the last row lead out of the window
  ExpectWindow(CellRun(int(kTextWindow) - 8, 4, 'X', 0x0F));
}

// A code cut off by the length takes zeros for its missing bytes, never the bytes after.
TEST_F(UncrunchTest, ReadsNothingPastTheLength) {
  const uint8_t run_without_character[] = {15, 26, 2, 'Q'};
  UNCRUNCH(run_without_character, 0, 3);
  ExpectWindow(CellRun(0, 3, 0x00, 0x0F));

  SetUp();
  const uint8_t blanks_without_count[] = {15, 25, 9};
  UNCRUNCH(blanks_without_count, 0, 2);
  ExpectWindow({{0, ' ', 0x0F}});
}

}  // namespace
