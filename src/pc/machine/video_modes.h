// The video modes the BIOS sets, in one table: the picture each shows, its text grid, its
// refresh rate, its colours and the register values the mode set loads.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine/palettes.h"

namespace pc {

struct VideoMode {
  uint8_t number;
  int width, height;  // the picture on the screen, in pixels
  int columns, rows;  // the BIOS's text grid (BIOS data kColumns, kRows + 1)
  double refresh_hz;  // vertical retraces per second
  PaletteLayout palette;
  uint8_t memory_mode;        // sequencer 04h
  uint8_t graphics_mode;      // graphics controller 05h
  uint8_t miscellaneous;      // graphics controller 06h
  uint8_t maximum_scan_line;  // CRTC 09h
  uint8_t cursor_start;       // CRTC 0Ah
  uint8_t cursor_end;         // CRTC 0Bh
  uint8_t mode_control;       // attribute controller 10h
};

// 70.086 Hz is the 25.175 MHz dot clock over 800 x 449 (the 400- and 200-line modes);
// 59.94 Hz is the same clock over 800 x 525 (480 lines). Text cells are 9 x 16.
inline constexpr std::array<VideoMode, 4> kVideoModes{{
    // mode width height cols rows refresh palette seq04 gc05 gc06 crtc09 0Ah 0Bh attr10
    {0x03, 720, 400, 80, 25, 70.086, PaletteLayout::kEga, 0x02, 0x10, 0x0E, 0x4F, 0x0D, 0x0E, 0x0C},
    {0x0D, 320, 200, 40, 25, 70.086, PaletteLayout::kCga200, 0x06, 0x00, 0x05, 0xC0, 0, 0, 0x01},
    {0x12, 640, 480, 80, 30, 59.94, PaletteLayout::kEga, 0x06, 0x00, 0x05, 0x40, 0, 0, 0x01},
    {0x13, 320, 200, 40, 25, 70.086, PaletteLayout::kVga256, 0x0E, 0x40, 0x05, 0x41, 0, 0, 0x41},
}};

// The table's entry for a mode number; null for a mode the BIOS here does not offer.
constexpr const VideoMode* find_video_mode(uint8_t number) {
  for (const VideoMode& m : kVideoModes)
    if (m.number == number) return &m;
  return nullptr;
}

inline constexpr const VideoMode& kTextMode = kVideoModes[0];  // mode 0x03, at power-on

}  // namespace pc
