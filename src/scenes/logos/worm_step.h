// One worm of the logos scene and its move for one frame. The scene keeps its worms to
// itself; the move is visible so that tests can check it case by case.
#pragma once

#include <cstdint>

struct WormPosition {
  uint8_t x;
  uint8_t y;
};

// Pushes a worm back from the edges, then moves it in direction dirx (0..14), in 8-bit
// arithmetic that wraps.
WormPosition logos_worm_step(uint16_t dirx, uint8_t x, uint8_t y);
