// The text page of the emulated VGA as tests read and write it: cells at the start of the
// text window as the program reaches them, the page the display shows, and a fresh machine
// in text mode with every cell marked, so that a test reading the page back tells the cells a
// drawing wrote from those it left alone (a blank included).
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "pc/bios.h"
#include "pc/io.h"
#include "pc/machine/machine.h"

namespace korb_test {

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint32_t kTextWindow = 0x8000;  // the text window: 32 KB, 16384 cells
constexpr int kTextColumns = 80, kTextRows = 25;
constexpr uint8_t kMarkChar = 0xFA, kMarkAttr = 0x5A;

// A cell: its character (code page 437) and attribute.
struct TextCell {
  uint8_t ch = 0, attr = 0;
  bool operator==(const TextCell&) const = default;
};

inline void PrintTo(const TextCell& c, std::ostream* os) {
  *os << "char " << int(c.ch) << " attribute " << int(c.attr);
}

// The cell at row, column of the page at the start of the text window.
inline TextCell text_cell(int row, int column) {
  const auto at = uint16_t((row * kTextColumns + column) * 2);
  return {peekb(kTextSegment, at), peekb(kTextSegment, uint16_t(at + 1))};
}

inline void set_text_cell(int row, int column, TextCell cell) {
  const auto at = uint16_t((row * kTextColumns + column) * 2);
  pokeb(kTextSegment, at, cell.ch);
  pokeb(kTextSegment, uint16_t(at + 1), cell.attr);
}

// The characters of a row of that page, without its trailing blanks.
inline std::string text_row(int row) {
  std::string s;
  for (int column = 0; column < kTextColumns; ++column) s += char(text_cell(row, column).ch);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The page on screen: the cells from the display start latched at the last retrace.
struct ShownPage {
  std::array<std::array<TextCell, kTextColumns>, kTextRows> cells{};
  const TextCell& at(int row, int column) const { return cells[size_t(row)][size_t(column)]; }
};

inline ShownPage shown_page() {
  const uint16_t start = pc::machine().vga.latched_start();
  ShownPage page;
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      // Cells are words; the window repeats every 16384 of them.
      const auto at = uint16_t((start + row * kTextColumns + column) * 2 % kTextWindow);
      page.cells[size_t(row)][size_t(column)] = {peekb(kTextSegment, at),
                                                 peekb(kTextSegment, uint16_t(at + 1))};
    }
  return page;
}

// Resets the machine, sets text mode 3 and marks the first `bytes` bytes of the text page.
inline void mark_text_page(uint32_t bytes = kTextWindow) {
  pc::machine().reset(pc::MachineConfig{});
  Registers mode_set;
  mode_set.ax = 0x0003;
  Intr(0x10, mode_set);
  for (uint32_t o = 0; o < bytes; o += 2) {
    pokeb(kTextSegment, uint16_t(o), kMarkChar);
    pokeb(kTextSegment, uint16_t(o + 1), kMarkAttr);
  }
}

}  // namespace korb_test
