#include "pc/machine/compose.h"

#include "pc/fonts.h"

namespace pc {

namespace {

using Palette16 = std::array<uint32_t, 16>;

uint32_t rgba_of(const Rgb6& c) {
  // Bytes R, G, B, A in memory order on a little-endian machine.
  return uint32_t(widen6(c.r)) | uint32_t(widen6(c.g)) << 8 | uint32_t(widen6(c.b)) << 16 |
         0xFF000000u;
}

// The 16 colours a 16-colour mode can show: attribute palette entry, then DAC.
Palette16 colours16(const Vga& vga) {
  Palette16 pal{};
  for (int i = 0; i < 16; ++i) pal[i] = rgba_of(vga.dac(vga.attribute_palette(i)));
  return pal;
}

void resize(Frame& out, int w, int h) {
  out.width = w;
  out.height = h;
  out.rgba.resize(size_t(w) * h * 4);
}

}  // namespace

Composer::Composer() {
  for (int b = 0; b < 256; ++b) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      if (b & (0x80 >> i)) v |= uint64_t(1) << (8 * i);
    spread_[b] = v;
    for (int i = 0; i < 8; ++i) masks_[b][i] = (b & (0x80 >> i)) ? 0xFFFFFFFFu : 0;
  }
}

void Composer::compose(const Vga& vga, uint64_t blink_clock, Frame& out) const {
  const VideoMode& mode = vga.video_mode();
  if (!vga.attribute().graphics()) {
    compose_text(vga, mode.columns, mode.rows, blink_clock, out);
  } else if (vga.sequencer().chain4()) {
    compose_chain4(vga, mode.width, mode.height, out);
  } else {
    compose_planar(vga, mode.width, mode.height, out);
  }
}

void Composer::compose_planar(const Vga& vga, int width, int height, Frame& out) const {
  resize(out, width, height);
  const Palette16 pal = colours16(vga);
  const int bytes_per_row = width / 8;
  uint32_t* dst = reinterpret_cast<uint32_t*>(out.rgba.data());
  const uint8_t* p0 = vga.plane(0).data();
  const uint8_t* p1 = vga.plane(1).data();
  const uint8_t* p2 = vga.plane(2).data();
  const uint8_t* p3 = vga.plane(3).data();
  uint16_t addr = vga.latched_start();  // the display wraps at 64 KB like the CPU
  for (int y = 0; y < height; ++y) {
    for (int xb = 0; xb < bytes_per_row; ++xb, ++addr) {
      const uint64_t idx = spread_[p0[addr]] | spread_[p1[addr]] << 1 | spread_[p2[addr]] << 2 |
                           spread_[p3[addr]] << 3;
      for (int i = 0; i < 8; ++i) *dst++ = pal[(idx >> (8 * i)) & 0x0F];
    }
  }
}

void Composer::compose_chain4(const Vga& vga, int width, int height, Frame& out) const {
  resize(out, width, height);
  std::array<uint32_t, 256> pal{};
  for (int i = 0; i < 256; ++i) pal[i] = rgba_of(vga.dac(i));
  uint32_t* dst = reinterpret_cast<uint32_t*>(out.rgba.data());
  const uint16_t start = uint16_t(vga.latched_start() * 4);
  for (int i = 0; i < width * height; ++i) {
    const uint16_t a = uint16_t(start + i);
    dst[i] = pal[vga.plane(a & 3)[a >> 2]];
  }
}

void Composer::compose_text(const Vga& vga, int columns, int rows, uint64_t blink_clock,
                            Frame& out) const {
  constexpr int kCellW = 9, kCellH = 16;
  const int width = columns * kCellW;
  resize(out, width, rows * kCellH);
  const Palette16 pal = colours16(vga);
  const bool blink_visible = (blink_clock / 16) % 2 == 0;
  const bool cursor_visible = (blink_clock / 8) % 2 == 0 && !vga.crtc().cursor_disabled();
  const uint16_t start = vga.latched_start();
  const uint16_t cursor = vga.cursor_location();
  uint32_t* frame = reinterpret_cast<uint32_t*>(out.rgba.data());
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const uint16_t cell = uint16_t((start + row * columns + col) & 0x3FFF);
      const uint8_t ch = vga.plane(0)[cell];
      const uint8_t attr = vga.plane(1)[cell];
      const uint32_t bg = pal[(attr >> 4) & 0x07];
      uint32_t fg = pal[attr & 0x0F];
      if ((attr & 0x80) && !blink_visible) fg = bg;
      const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
      const bool cursor_cell = cursor_visible && cell == cursor;
      const uint32_t diff = fg ^ bg;
      const uint8_t* glyph = &kFont8x16[size_t(ch) * kCellH];
      uint32_t* dst = frame + (row * kCellH) * width + col * kCellW;
      for (int line = 0; line < kCellH; ++line, dst += width) {
        // The underline cursor covers the whole cell width in the cell's foreground colour.
        const bool cursor_line = cursor_cell && line >= vga.crtc().cursor_first_line() &&
                                 line <= vga.crtc().cursor_last_line();
        const uint8_t bits = cursor_line ? 0xFF : glyph[line];
        const uint32_t* mask = masks_[bits].data();
        for (int i = 0; i < 8; ++i) dst[i] = bg ^ (diff & mask[i]);
        dst[8] = (cursor_line || (line_graphics && (bits & 1))) ? fg : bg;
      }
    }
  }
}

}  // namespace pc
