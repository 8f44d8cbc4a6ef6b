// The BIOS services the program calls, over the VGA, the clock and the BIOS data area:
// video (INT 10h: set mode, read state, write string) and keyboard (INT 16h: peek, read).
// Hosts put keystrokes into its keyboard buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "pc/machine/bios_data_area.h"
#include "pc/machine/clock.h"
#include "pc/machine/vga.h"

namespace pc {

class Bios {
 public:
  static constexpr size_t kKeyBufferSize = 15;

  Bios(Vga& vga, Clock& clock) : vga_(vga), clock_(clock) {}
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  // Power-on: the data area cleared, no keys waiting (the caller sets the first mode).
  void reset();

  BiosDataArea& data() { return data_; }
  const BiosDataArea& data() const { return data_; }

  // Video. A mode of the table resets the VGA to it, restarts the retrace timing and records
  // the mode in the data area; any other mode changes nothing.
  void set_video_mode(uint8_t mode);
  uint8_t video_mode() const;
  // Mode sets since power-on (the power-on's own included).
  uint32_t mode_sets() const { return mode_sets_; }
  uint16_t columns() const;
  // Characters at row, column on page 0 in the attribute; the cursor stays. Text mode writes
  // cells; mode 0x13 draws 8x8 glyphs (set pixels in the attribute, the others colour 0).
  void write_string(uint8_t attribute, uint8_t row, uint8_t column, std::string_view text);

  // Keyboard: scan code << 8 | character.
  bool key_waiting() const { return !keys_.empty(); }
  uint16_t peek_key() const { return keys_.front(); }  // only while a key waits
  uint16_t read_key();                                 // 0 when none waits
  // A keystroke from the keyboard; dropped when the buffer is full.
  void push_key(uint16_t key);

 private:
  Vga& vga_;
  Clock& clock_;
  BiosDataArea data_;
  std::deque<uint16_t> keys_;
  uint32_t mode_sets_ = 0;
};

}  // namespace pc
