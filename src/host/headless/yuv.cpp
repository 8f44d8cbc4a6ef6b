/*
 * Fills planes with Y for every pixel, then Cb and Cr at a quarter of that count each, every
 * chroma sample from the 2x2 block it covers; the alpha byte is never read. At 640x480 that is
 * 307200 luma bytes and 76800 for each chroma plane, 460800 in all.
 */
#include "host/headless/yuv.h"

namespace host {

namespace {

// BT.601's matrix in studio range, in 1/256, rounded.
inline uint8_t luma(int r, int g, int b) {
  // White (255, 255, 255) gives (56100 + 128) >> 8 = 219, plus 16 = 235; black gives 16.
  return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
// r, g, b here are sums of four pixels.
inline uint8_t blue_difference(int r, int g, int b) {
  // The shift by 10 divides by 256 and averages the four pixels, with 512 to round. Four white
  // pixels (1020 each) give 0 + 128; four pure blue ones give 112 + 128 = 240.
  return uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
}
inline uint8_t red_difference(int r, int g, int b) {
  return uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
}

}  // namespace

void to_yuv420(const pc::Frame& picture, std::vector<uint8_t>& planes) {
  const int w = picture.width, h = picture.height;
  const size_t luma_size = size_t(w) * size_t(h), chroma_size = luma_size / 4;
  planes.resize(luma_size + 2 * chroma_size);
  uint8_t* y_plane = planes.data();
  uint8_t* cb_plane = y_plane + luma_size;
  uint8_t* cr_plane = cb_plane + chroma_size;
  const uint8_t* rgba = picture.rgba.data();
  const size_t stride = size_t(w) * 4;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = rgba + size_t(y) * stride;
    uint8_t* out = y_plane + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) out[x] = luma(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
  }
  // Each chroma sample from the four pixels it covers.
  for (int y = 0; y < h / 2; ++y) {
    const uint8_t* top = rgba + size_t(2 * y) * stride;
    const uint8_t* bottom = top + stride;
    // Each chroma row is w / 2 samples wide.
    uint8_t* cb = cb_plane + size_t(y) * size_t(w / 2);
    uint8_t* cr = cr_plane + size_t(y) * size_t(w / 2);
    for (int x = 0; x < w / 2; ++x) {
      // Chroma column x covers pixels 2x and 2x + 1, 4 bytes each, so i + 4 is the right-hand
      // pixel.
      const size_t i = size_t(8 * x);
      const int r = top[i] + top[i + 4] + bottom[i] + bottom[i + 4];
      const int g = top[i + 1] + top[i + 5] + bottom[i + 1] + bottom[i + 5];
      const int b = top[i + 2] + top[i + 6] + bottom[i + 2] + bottom[i + 6];
      cb[x] = blue_difference(r, g, b);
      cr[x] = red_difference(r, g, b);
    }
  }
}

}  // namespace host
