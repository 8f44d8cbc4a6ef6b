/*
 * Implements the BIOS video and keyboard services over a borrowed VGA and clock and a data area it
 * owns. set_video_mode looks the mode up, reprograms the VGA, restarts the retrace grid and
 * records mode, columns, page, cursor, CRTC port and rows in the data area. video_mode and columns
 * read back from there, so write_string's layout follows the last successful mode set. Keystrokes
 * queue first in, first out.
 */
#include "pc/machine/bios_services.h"

#include "pc/bios.h"
#include "pc/fonts.h"

namespace pc {

namespace {
constexpr uint16_t kColourCrtcPort = 0x3D4;
}  // namespace

void Bios::reset() {
  data_.clear();
  keys_.clear();
  mode_sets_ = 0;
}

void Bios::set_video_mode(uint8_t mode) {
  const VideoMode* m = find_video_mode(mode);
  // An unknown mode leaves the VGA, clock, counter and data area untouched.
  if (m == nullptr) return;
  vga_.set_mode(*m);
  clock_.restart_video(m->refresh_hz);
  ++mode_sets_;
  data_.set_byte(kVideoMode, mode);
  data_.set_word(kColumns, uint16_t(m->columns));
  data_.set_word(kPageOffset, 0);
  data_.set_word(kCursorPos, 0);  // page 0: column 0, row 0
  data_.set_word(kCrtcPort, kColourCrtcPort);
  data_.set_byte(kRows, uint8_t(m->rows - 1));
}

uint8_t Bios::video_mode() const {
  return data_.byte(kVideoMode);
}

uint16_t Bios::columns() const {
  return data_.word(kColumns);
}

void Bios::write_string(uint8_t attribute, uint8_t row, uint8_t column, std::string_view text) {
  int col = column;
  for (const char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (vga_.text_mode()) {
      // Two bytes per cell: row 2, column 5 at 80 columns gives 330 for the character and 331 for
      // the attribute.
      const uint16_t cell = uint16_t((row * columns() + col) * 2);
      vga_.write_b800(cell, ch);
      vga_.write_b800(uint16_t(cell + 1), attribute);
    } else if (video_mode() == 0x13) {
      const VideoMode& m = vga_.video_mode();
      for (int y = 0; y < 8; ++y) {
        const uint8_t bits = kFont8x8[size_t(ch) * 8 + y];
        for (int x = 0; x < 8; ++x) {
          const int px = col * 8 + x, py = row * 8 + y;
          // Clipped to the mode's own width and height.
          if (px < m.width && py < m.height)
            vga_.write_a000(uint16_t(py * m.width + px), (bits & (0x80 >> x)) ? attribute : 0);
        }
      }
    }
    ++col;
  }
}

uint16_t Bios::read_key() {
  // An empty queue yields 0.
  if (keys_.empty()) return 0;
  const uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void Bios::push_key(uint16_t key) {
  if (keys_.size() < kKeyBufferSize) keys_.push_back(key);
}

}  // namespace pc
