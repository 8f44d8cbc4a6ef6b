// The colours a BIOS mode set loads: the 16 attribute palette registers and the 256 DAC
// entries, in one of three layouts.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Rgb6 {  // one DAC entry, each component 0..63
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

enum class PaletteLayout : uint8_t {
  // Attribute palette 00 01 02 03 04 05 14 07 38-3F; DAC 0-63 in the EGA layout (bits 0-2
  // add 42 to blue, green, red; bits 3-5 add 21).
  kEga,
  // Attribute palette 00-07 10-17; DAC 0-63 in the 200-line layout (bits 0-2 add 42 to
  // blue, green, red; bit 4 adds 21 to all three; entry 6 is brown).
  kCga200,
  // Attribute palette 00-0F; the 256-colour default DAC: the 16 text colours, 16 greys, then
  // 9 ramps of 24 hues (three brightnesses at three saturations), 248-255 black.
  kVga256,
};

std::array<uint8_t, 16> default_attribute_palette(PaletteLayout layout);
std::array<Rgb6, 256> default_dac(PaletteLayout layout);

}  // namespace pc
