// Turns the VGA's state into an RGBA picture, as the monitor would show it: text in 9x16
// cells (720x400), planar 16 colours (640x480, 320x200), chain-4 256 colours (320x200).
// It reads only device state: the attribute controller's graphics bit chooses text or
// graphics, the sequencer's chain-4 bit chain-4 or planar, the mode's size the picture's;
// then the latched start, planes, attribute palette, DAC and cursor.
#pragma once

#include <array>
#include <cstdint>

#include "pc/host.h"
#include "pc/machine/vga.h"

namespace pc {

// 6-bit DAC component widened to 8 bits.
constexpr uint8_t widen6(uint8_t v) {
  return uint8_t((v << 2) | (v >> 4));
}

class Composer {
 public:
  Composer();
  // blink_clock counts frames: attribute blink shows 16 frames and hides 16, the cursor is
  // on for 8 and off for 8.
  void compose(const Vga& vga, uint64_t blink_clock, Frame& out) const;

 private:
  void compose_planar(const Vga& vga, int width, int height, Frame& out) const;
  void compose_chain4(const Vga& vga, int width, int height, Frame& out) const;
  void compose_text(const Vga& vga, int columns, int rows, uint64_t blink_clock, Frame& out) const;

  // nibbles_[b] puts bit 7-i of b into bit 4i, so four planes combine 8 pixels at a time.
  std::array<uint32_t, 256> nibbles_{};
};

}  // namespace pc
