// The character shapes of the VGA BIOS, in code page 437: 8x8 for the graphics modes and
// 8x16 for text mode. Generated at build time from Debian's console fonts.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

extern const std::array<uint8_t, 256 * 8> kFont8x8;    // glyph c, row r: [c * 8 + r]
extern const std::array<uint8_t, 256 * 16> kFont8x16;  // glyph c, row r: [c * 16 + r]

}  // namespace pc
