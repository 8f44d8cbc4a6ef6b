// The text console behind standard output and the console unit: characters go into the
// text page at the BIOS cursor with the current attribute, and the screen scrolls up at
// the bottom row. The cursor lives where the real machine keeps it: in the BIOS data area
// and the CRTC.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine/bios_data_area.h"
#include "pc/machine/vga.h"

namespace pc {

class TextConsole {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  static constexpr uint8_t kDefaultAttribute = 0x07;  // light grey on black

  TextConsole(Vga& vga, BiosDataArea& data) : vga_(vga), data_(data) {}
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  void reset() { attribute = kDefaultAttribute; }

  uint8_t attribute = kDefaultAttribute;  // what new characters get

  // Carriage return, line feed, backspace and bell act; other bytes are characters.
  void write(std::string_view bytes);
  void go_to(int column, int row);  // 0-based, kept on the screen
  int column() const;
  int row() const;
  // Blanks in the current attribute from the cursor to the end of its row.
  void clear_to_end_of_line();

 private:
  void put(uint8_t ch);
  void scroll_up();
  void set_cursor(int column, int row);
  void sync_cursor();
  void put_cell(int row, int column, uint8_t ch, uint8_t attribute);
  void clear_row_from(int row, int column);

  Vga& vga_;
  BiosDataArea& data_;
};

}  // namespace pc
