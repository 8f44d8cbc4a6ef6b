// Drawing into an RGBA picture: filled rectangles, lines and text in the VGA's own 8x16 font
// (code page 437) on a grid of 8x16 cells. For pictures the hosts make themselves, such as
// the panel beside the show.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/host.h"

namespace host {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
 public:
  static constexpr int kCellWidth = 8, kCellHeight = 16;

  // Makes frame width x height, filled with background.
  Canvas(pc::Frame& frame, int width, int height, Rgb background);

  int width() const { return frame_.width; }
  int height() const { return frame_.height; }

  // Clipped to the picture.
  void fill(int x, int y, int w, int h, Rgb colour);
  void vertical_line(int x, int y0, int y1, Rgb colour);
  // Text at a cell: its glyphs' pixels in colour, the rest left as it is; returns the column
  // after it.
  int text(int column, int row, std::string_view s, Rgb colour);

 private:
  void put(int x, int y, Rgb c) {
    uint8_t* p = &frame_.rgba[(size_t(y) * size_t(frame_.width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  pc::Frame& frame_;
};

}  // namespace host
