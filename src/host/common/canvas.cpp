/*
 * Sizes an RGBA frame and draws into it. The constructor makes every pixel opaque, and later
 * drawing writes only the three colour bytes, so alpha stays as set. fill clips to the picture,
 * vertical_line is a one-pixel-wide fill, and text stamps 8x16 font glyphs.
 */
#include "host/common/canvas.h"

#include <algorithm>

#include "pc/fonts.h"

namespace host {

Canvas::Canvas(pc::Frame& frame, int width, int height, Rgb background) : frame_(frame) {
  frame_.width = width;
  frame_.height = height;
  const size_t row = size_t(width) * 4;
  frame_.rgba.resize(row * size_t(height));
  // A zero width or height leaves no pixels, and the row copy below would then write into an empty
  // vector.
  if (frame_.rgba.empty()) return;
  const uint8_t pixel[4] = {background.r, background.g, background.b, 0xFF};
  // The first row is filled pixel by pixel, then copied whole into each later row.
  for (size_t i = 0; i < row; i += 4) std::copy_n(pixel, 4, &frame_.rgba[i]);
  for (size_t at = row; at < frame_.rgba.size(); at += row)
    std::copy_n(frame_.rgba.begin(), row, frame_.rgba.begin() + long(at));
}

void Canvas::fill(int x, int y, int w, int h, Rgb colour) {
  const int x0 = std::max(x, 0), x1 = std::min(x + w, width());
  const int y0 = std::max(y, 0), y1 = std::min(y + h, height());
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) put(xx, yy, colour);
}

void Canvas::vertical_line(int x, int y0, int y1, Rgb colour) {
  if (y0 > y1) std::swap(y0, y1);
  fill(x, y0, 1, y1 - y0 + 1, colour);
}

int Canvas::text(int column, int row, std::string_view s, Rgb colour) {
  const int y = row * kCellHeight;
  for (const char c : s) {
    const int x = column++ * kCellWidth;
    // A glyph that would fall partly outside is skipped whole, but the column still advances.
    if (x < 0 || x + kCellWidth > width() || y < 0 || y + kCellHeight > height()) continue;
    // Each glyph is 16 bytes, one per pixel row, with bit 7 as the leftmost pixel.
    const uint8_t* glyph = &pc::kFont8x16[size_t(static_cast<unsigned char>(c)) * kCellHeight];
    for (int gy = 0; gy < kCellHeight; ++gy)
      for (int gx = 0; gx < kCellWidth; ++gx)
        if (glyph[gy] & (0x80 >> gx)) put(x + gx, y + gy, colour);
  }
  return column;
}

}  // namespace host
