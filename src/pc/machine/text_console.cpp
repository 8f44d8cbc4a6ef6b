/*
 * Writes bytes into the VGA text window and keeps the cursor in two places: put moves the BIOS
 * data area cursor byte by byte, and sync_cursor copies it to the CRTC cursor location once write
 * or go_to has finished.
 */
#include "pc/machine/text_console.h"

#include <algorithm>

#include "pc/bios.h"

namespace pc {

int TextConsole::column() const {
  return data_.byte(kCursorPos);
}

int TextConsole::row() const {
  return data_.byte(kCursorPos + 1);
}

void TextConsole::set_cursor(int column, int row) {
  data_.set_byte(kCursorPos, uint8_t(column));
  data_.set_byte(kCursorPos + 1, uint8_t(row));
}

void TextConsole::sync_cursor() {
  vga_.set_cursor_location(uint16_t(row() * kColumns + column()));
}

void TextConsole::go_to(int column, int row) {
  set_cursor(std::clamp(column, 0, kColumns - 1), std::clamp(row, 0, kRows - 1));
  sync_cursor();
}

void TextConsole::put_cell(int row, int column, uint8_t ch, uint8_t attr) {
  // Two bytes per cell, character then attribute; e.g. row 1, column 2 is offset (80 + 2) * 2 =
  // 164.
  const uint16_t cell = uint16_t((row * kColumns + column) * 2);
  vga_.write_b800(cell, ch);
  vga_.write_b800(uint16_t(cell + 1), attr);
}

void TextConsole::clear_row_from(int row, int column) {
  for (int col = column; col < kColumns; ++col) put_cell(row, col, ' ', attribute);
}

void TextConsole::clear_to_end_of_line() {
  clear_row_from(row(), column());
}

void TextConsole::scroll_up() {
  // Copies each byte from one row below in ascending order, so every source byte is read before it
  // is overwritten, then blanks the freed bottom row.
  for (int i = 0; i < (kRows - 1) * kColumns * 2; ++i)
    vga_.write_b800(uint16_t(i), vga_.read_b800(uint16_t(i + kColumns * 2)));
  clear_row_from(kRows - 1, 0);
}

void TextConsole::put(uint8_t ch) {
  int col = column(), r = row();
  auto new_line = [&] {
    // Line feed keeps the column; only carriage return resets it. At the bottom row the cursor
    // stays put and the text scrolls instead.
    if (++r == kRows) {
      r = kRows - 1;
      scroll_up();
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
      if (col > 0) --col;
      break;
    case 0x07:
      break;  // bell
    default: {
      put_cell(r, col, ch, attribute);
      // Writing column 79 wraps to column 0 of the next line, scrolling when that was the last
      // row.
      if (++col == kColumns) {
        col = 0;
        new_line();
      }
    }
  }
  set_cursor(col, r);
}

void TextConsole::write(std::string_view bytes) {
  for (const char c : bytes) put(static_cast<uint8_t>(c));
  sync_cursor();
}

}  // namespace pc
