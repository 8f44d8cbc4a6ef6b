// One ball of the bouncing-balls scene and its move for one frame. The scene keeps its
// balls to itself; the move is visible so that tests can step a single ball.
#pragma once

#include <cstdint>

struct factor {
  int16_t num_rimb;  // phase step per frame, 0..4; 0 rolls along the floor
  int16_t alte;      // height divisor, raised by one at each bounce up to 10
  int16_t xdir;      // column step per frame; its sign is the direction
  int16_t posy;
  int16_t posx;
  int16_t grado;  // phase, an index into seno, 0..313
};

// Advances the ball on its arc, turns it at the sides and where its pixel is already set in
// plane 0 of the page being drawn, and plots it there. Needs the scene's raster and sine
// tables.
void rimbalzo_ball_step(factor& ball);
