#include "pc/machine/compose.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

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

uint64_t load64(const uint8_t* src) {
  uint64_t v;
  std::memcpy(&v, src, sizeof v);
  return v;
}

// All eight bytes 0x00 or all 0xFF.
bool uniform(uint64_t bytes) {
  return bytes + 1 <= 1;
}

void store64(uint8_t* dst, uint64_t pixels) {
  std::memcpy(dst, &pixels, sizeof pixels);
}

void resize(Frame& out, int w, int h) {
  out.width = w;
  out.height = h;
  out.rgba.resize(size_t(w) * h * 4);
}

}  // namespace

Composer::Composer() {
  for (int b = 0; b < 256; ++b) {
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i)
      if (b & (0x80 >> i)) v |= uint32_t(1) << (4 * i);
    nibbles_[b] = v;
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
  // Two pixels at a time: pairs[i] is colour i & 15 followed by colour i >> 4.
  const Palette16 pal = colours16(vga);
  std::array<uint64_t, 256> pairs;
  for (int i = 0; i < 256; ++i) pairs[i] = pal[i & 15] | uint64_t(pal[i >> 4]) << 32;
  const uint8_t* p0 = vga.plane(0).data();
  const uint8_t* p1 = vga.plane(1).data();
  const uint8_t* p2 = vga.plane(2).data();
  const uint8_t* p3 = vga.plane(3).data();
  uint8_t* dst = out.rgba.data();
  // The display reads the picture's bytes in a row from the latched start and wraps at 64 KB
  // like the CPU: at most two runs of addresses.
  constexpr size_t kRun = 8;  // bytes checked at once for a run of one colour
  size_t addr = vga.latched_start();
  size_t left = size_t(width / 8) * size_t(height);
  while (left > 0) {
    const size_t end = addr + std::min(left, Vga::kPlaneSize - addr);
    left -= end - addr;
    while (addr < end) {
      // Eight bytes in a row where each plane's bits are all clear or all set are 64 pixels
      // of one colour, as most of a background is.
      if (end - addr >= kRun) {
        const uint64_t q0 = load64(p0 + addr), q1 = load64(p1 + addr);
        const uint64_t q2 = load64(p2 + addr), q3 = load64(p3 + addr);
        if (uniform(q0) && uniform(q1) && uniform(q2) && uniform(q3)) {
          const uint64_t colour = (q0 & 1) | (q1 & 2) | (q2 & 4) | (q3 & 8);
          const uint64_t two = pairs[colour * 0x11];
          for (size_t i = 0; i < kRun * 4; ++i, dst += 8) store64(dst, two);
          addr += kRun;
          continue;
        }
      }
      for (const size_t run_end = std::min(end, addr + kRun); addr < run_end; ++addr, dst += 32) {
        // Pixel i's colour in bits 4i..4i+3.
        const uint32_t idx = nibbles_[p0[addr]] | nibbles_[p1[addr]] << 1 |
                             nibbles_[p2[addr]] << 2 | nibbles_[p3[addr]] << 3;
        store64(dst, pairs[idx & 0xFF]);
        store64(dst + 8, pairs[(idx >> 8) & 0xFF]);
        store64(dst + 16, pairs[(idx >> 16) & 0xFF]);
        store64(dst + 24, pairs[idx >> 24]);
      }
    }
    addr = 0;
  }
}

void Composer::compose_chain4(const Vga& vga, int width, int height, Frame& out) const {
  resize(out, width, height);
  std::array<uint32_t, 256> pal{};
  for (int i = 0; i < 256; ++i) pal[i] = rgba_of(vga.dac(i));
  uint32_t* dst = reinterpret_cast<uint32_t*>(out.rgba.data());
  // Pixel a of the 64 KB window is byte a >> 2 of plane a & 3; the window starts at four
  // times the latched start, so pixels 4j..4j+3 are byte (start + j) of planes 0..3, and the
  // window's wrap at 64 KB is each plane's at 16 KB.
  const uint8_t* p0 = vga.plane(0).data();
  const uint8_t* p1 = vga.plane(1).data();
  const uint8_t* p2 = vga.plane(2).data();
  const uint8_t* p3 = vga.plane(3).data();
  constexpr size_t kWindow = Vga::kPlaneSize / 4;
  size_t addr = vga.latched_start() % kWindow;
  size_t left = size_t(width) * size_t(height) / 4;
  while (left > 0) {
    const size_t end = addr + std::min(left, kWindow - addr);
    left -= end - addr;
    for (; addr < end; ++addr, dst += 4) {
      dst[0] = pal[p0[addr]];
      dst[1] = pal[p1[addr]];
      dst[2] = pal[p2[addr]];
      dst[3] = pal[p3[addr]];
    }
    addr = 0;
  }
}

void Composer::compose_text(const Vga& vga, int columns, int rows, uint64_t blink_clock,
                            Frame& out) const {
  constexpr int kCellW = 9, kCellH = 16;
  const int width = columns * kCellW;
  resize(out, width, rows * kCellH);
  const Palette16 pal = colours16(vga);
  const bool blink_visible = (blink_clock / 16) % 2 == 0;
  const uint16_t start = vga.latched_start();
  uint32_t* frame = reinterpret_cast<uint32_t*>(out.rgba.data());
  // An attribute's foreground (its background while the blink hides it) and background.
  auto colours = [&](uint8_t attr) {
    const uint32_t bg = pal[(attr >> 4) & 0x07];
    const uint32_t fg = (attr & 0x80) && !blink_visible ? bg : pal[attr & 0x0F];
    return std::pair{fg, bg};
  };
  // Four pixels at a time: quads[n] shows glyph bits n (bit 3 first) in the colours of
  // attribute quads_attr; attributes come in long runs, so it is rarely made anew.
  std::array<std::array<uint32_t, 4>, 16> quads;
  int quads_attr = -1;
  uint32_t fg = 0, bg = 0;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const uint16_t cell = uint16_t((start + row * columns + col) & 0x3FFF);
      const uint8_t ch = vga.plane(0)[cell];
      const uint8_t attr = vga.plane(1)[cell];
      if (attr != quads_attr) {
        quads_attr = attr;
        std::tie(fg, bg) = colours(attr);
        for (int n = 0; n < 16; ++n)
          for (int i = 0; i < 4; ++i) quads[n][i] = n & (8 >> i) ? fg : bg;
      }
      // Line-graphics characters repeat their 8th column in the 9th.
      const uint8_t ninth = ch >= 0xC0 && ch <= 0xDF ? 0x01 : 0x00;
      const uint8_t* glyph = &kFont8x16[size_t(ch) * kCellH];
      uint32_t* dst = frame + (row * kCellH) * width + col * kCellW;
      for (int line = 0; line < kCellH; ++line, dst += width) {
        const uint8_t bits = glyph[line];
        std::memcpy(dst, quads[bits >> 4].data(), sizeof quads[0]);
        std::memcpy(dst + 4, quads[bits & 15].data(), sizeof quads[0]);
        dst[8] = bits & ninth ? fg : bg;
      }
    }
  }
  // The underline cursor covers the whole cell width in the cell's foreground colour.
  if ((blink_clock / 8) % 2 != 0 || vga.crtc().cursor_disabled()) return;
  const uint16_t cursor = vga.cursor_location();
  const int k = (cursor - start) & 0x3FFF;
  if (cursor != ((start + k) & 0x3FFF) || k >= rows * columns) return;
  const uint32_t cursor_fg = colours(vga.plane(1)[cursor]).first;
  uint32_t* dst = frame + (k / columns * kCellH) * width + k % columns * kCellW;
  const int last = std::min<int>(vga.crtc().cursor_last_line(), kCellH - 1);
  for (int line = vga.crtc().cursor_first_line(); line <= last; ++line)
    std::fill_n(dst + line * width, kCellW, cursor_fg);
}

}  // namespace pc
