// The text console behind standard output: characters go into the text page at the BIOS
// cursor with the current attribute; the screen scrolls up at the bottom row.
#include <algorithm>

#include "pc/machine/machine.h"

namespace pc {

namespace {
// The console keeps a fixed 80x25 grid, whatever the mode's column count.
constexpr int kTextColumns = 80, kTextRows = 25;
}

void Machine::sync_cursor() {
  // Row 3, column 10 gives hardware cursor location 250.
  vga.set_cursor_location(uint16_t(cursor_row() * kTextColumns + cursor_column()));
}

void Machine::console_goto(int column, int row) {
  // Out-of-range positions clamp to the edge: (100, -1) becomes column 79, row 0.
  bios_data[kCursorPos] = uint8_t(std::clamp(column, 0, kTextColumns - 1));
  bios_data[kCursorPos + 1] = uint8_t(std::clamp(row, 0, kTextRows - 1));
  sync_cursor();
}

void Machine::put_cell(int row, int column, uint8_t ch, uint8_t attribute) {
  const uint16_t cell = uint16_t((row * kTextColumns + column) * 2);
  vga.write_b800(cell, ch);
  vga.write_b800(uint16_t(cell + 1), attribute);
}

void Machine::clear_row_from(int row, int column) {
  for (int col = column; col < kTextColumns; ++col) put_cell(row, col, ' ', text_attr);
}

void Machine::console_clear_to_eol() {
  clear_row_from(cursor_row(), cursor_column());
}

void Machine::console_scroll_up() {
  // Each byte comes from one 160-byte row below, in ascending order, so every source is read
  // before it is overwritten; the bottom row is then blanked in text_attr.
  for (int i = 0; i < (kTextRows - 1) * kTextColumns * 2; ++i)
    vga.write_b800(uint16_t(i), vga.read_b800(uint16_t(i + kTextColumns * 2)));
  clear_row_from(kTextRows - 1, 0);
}

void Machine::console_put(uint8_t ch) {
  // The cursor is read from the BIOS data and written back at the end; the hardware cursor is left
  // to console_write, which moves it once per string.
  int col = cursor_column(), row = cursor_row();
  auto new_line = [&] {
    // A line feed on row 24 scrolls and stays on row 24.
    if (++row == kTextRows) {
      row = kTextRows - 1;
      console_scroll_up();
    }
  };
  switch (ch) {
    case '\r':
      col = 0;
      break;
    case '\n':
      new_line();
      break;
    case '\b':
      // Backspace moves left without erasing and stops at column 0.
      if (col > 0) --col;
      break;
    case 0x07:
      break;  // bell
    default: {
      put_cell(row, col, ch, text_attr);
      // Writing column 79 wraps to column 0 of the next line at once.
      if (++col == kTextColumns) {
        col = 0;
        new_line();
      }
    }
  }
  bios_data[kCursorPos] = uint8_t(col);
  bios_data[kCursorPos + 1] = uint8_t(row);
}

void Machine::console_write(std::string_view bytes) {
  for (const char c : bytes) console_put(static_cast<uint8_t>(c));
  sync_cursor();
}

}  // namespace pc
