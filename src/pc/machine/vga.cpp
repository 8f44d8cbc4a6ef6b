#include "pc/machine/vga.h"

namespace pc {

namespace {

constexpr uint16_t kSeqIndex = 0x3C4, kSeqData = 0x3C5;
constexpr uint16_t kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;

// The 24 hues of the 256-colour default palette, as indexes into a five-step ramp.
constexpr uint8_t kHueSteps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
// Nine ramps: three brightnesses, each at three saturations.
constexpr uint8_t kRamps[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// EGA layout of the 64 entries: bits 0-2 add 42 to blue, green, red; bits 3-5 add 21.
Rgb6 ega_colour(int i) {
  auto c = [&](int hi, int lo) { return uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21); };
  return {c(2, 5), c(1, 4), c(0, 3)};
}

// 200-line layout: bits 0-2 add 42, bit 4 adds 21 to all three; entry 6 is brown.
Rgb6 cga_colour(int i) {
  if (i == 6) return {42, 21, 0};
  const uint8_t bright = (i & 0x10) ? 21 : 0;
  return {uint8_t((i & 4 ? 42 : 0) + bright), uint8_t((i & 2 ? 42 : 0) + bright),
          uint8_t((i & 1 ? 42 : 0) + bright)};
}

}  // namespace

std::array<uint8_t, 16> default_attribute_palette(uint8_t mode) {
  std::array<uint8_t, 16> pal{};
  for (int i = 0; i < 16; ++i) {
    switch (mode) {
      case 0x0D:
        pal[i] = uint8_t(i < 8 ? i : i + 8);
        break;
      case 0x13:
        pal[i] = uint8_t(i);
        break;
      default:
        pal[i] = uint8_t(i == 6 ? 0x14 : i < 8 ? i : i + 0x30);
        break;
    }
  }
  return pal;
}

std::array<Rgb6, 256> default_dac(uint8_t mode) {
  std::array<Rgb6, 256> dac{};
  if (mode == 0x13) {
    for (int i = 0; i < 16; ++i) {  // the 16 text colours in their usual order
      const uint8_t pal = default_attribute_palette(0x03)[i];
      dac[i] = ega_colour(pal);
    }
    for (int i = 0; i < 16; ++i) dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    for (int ramp = 0; ramp < 9; ++ramp)
      for (int hue = 0; hue < 24; ++hue) {
        const auto* s = kHueSteps[hue];
        dac[32 + ramp * 24 + hue] = {kRamps[ramp][s[0]], kRamps[ramp][s[1]], kRamps[ramp][s[2]]};
      }
    return dac;  // 248..255 stay black
  }
  for (int i = 0; i < 64; ++i) dac[i] = mode == 0x0D ? cga_colour(i) : ega_colour(i);
  return dac;
}

void Vga::set_mode(uint8_t mode) {
  mode_ = mode;
  for (auto& p : planes_) p.fill(0);
  if (mode == 0x03) {  // blank cells: space in light grey on black
    planes_[0].fill(0x20);
    planes_[1].fill(0x07);
  }
  dac_ = default_dac(mode);
  attr_palette_ = default_attribute_palette(mode);
  seq_.fill(0);
  gc_.fill(0);
  crtc_.fill(0);
  seq_[2] = 0x0F;
  seq_[4] = mode == 0x13 ? 0x0E : 0x06;
  gc_[6] = mode == 0x03 ? 0x0E : 0x05;
  gc_[8] = 0xFF;
  if (mode == 0x03) {  // underline cursor on scan lines 13 and 14 of the 16-line cell
    crtc_[0x09] = 0x0F;
    crtc_[0x0A] = 0x0D;
    crtc_[0x0B] = 0x0E;
  }
  seq_index_ = gc_index_ = crtc_index_ = 0;
  dac_write_index_ = dac_read_index_ = dac_component_ = dac_read_component_ = 0;
  latched_start_ = 0;
}

void Vga::set_cursor_location(uint16_t cell) {
  crtc_[0x0E] = uint8_t(cell >> 8);
  crtc_[0x0F] = uint8_t(cell);
}

void Vga::out(uint16_t port, uint8_t value) {
  switch (port) {
    case kSeqIndex:
      seq_index_ = value & 0x07;
      break;
    case kSeqData:
      seq_[seq_index_] = value;
      break;
    case kGcIndex:
      gc_index_ = value & 0x0F;
      break;
    case kGcData:
      gc_[gc_index_] = value;
      break;
    case kCrtcIndex:
      crtc_index_ = value & 0x1F;
      break;
    case kCrtcData:
      crtc_[crtc_index_] = value;
      break;
    case kDacReadIndex:
      dac_read_index_ = value;
      dac_read_component_ = 0;
      break;
    case kDacWriteIndex:
      dac_write_index_ = value;
      dac_component_ = 0;
      break;
    case kDacData: {
      // Only the low six bits of each component are kept; the entry changes when its
      // third component arrives, and the index then moves on to the next entry.
      const uint8_t v = value & 0x3F;
      if (dac_component_ == 0) dac_pending_.r = v;
      if (dac_component_ == 1) dac_pending_.g = v;
      if (dac_component_ == 2) {
        dac_pending_.b = v;
        dac_[dac_write_index_++] = dac_pending_;
      }
      dac_component_ = uint8_t((dac_component_ + 1) % 3);
      break;
    }
    default:
      break;
  }
}

uint8_t Vga::in(uint16_t port) {
  switch (port) {
    case kSeqData:
      return seq_[seq_index_];
    case kGcData:
      return gc_[gc_index_];
    case kCrtcData:
      return crtc_[crtc_index_];
    case kDacWriteIndex:
      return dac_write_index_;
    case kDacData: {
      const Rgb6& c = dac_[dac_read_index_];
      const uint8_t v = dac_read_component_ == 0 ? c.r : dac_read_component_ == 1 ? c.g : c.b;
      if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    default:
      return 0xFF;
  }
}

uint8_t Vga::read_a000(uint16_t offset) const {
  if (chain4()) return planes_[offset & 3][offset >> 2];
  return planes_[read_map()][offset];
}

void Vga::write_a000(uint16_t offset, uint8_t value) {
  if (chain4()) {
    planes_[offset & 3][offset >> 2] = value;
    return;
  }
  // Write mode 0 with set/reset off and all bits enabled: the byte goes unchanged into
  // every plane that the map mask enables. That is the only write path the program uses.
  const uint8_t mask = map_mask();
  for (int p = 0; p < 4; ++p)
    if (mask & (1 << p)) planes_[p][offset] = value;
}

uint8_t Vga::read_b800(uint16_t offset) const {
  const uint16_t o = offset & 0x7FFF;
  return planes_[o & 1][o >> 1];
}

void Vga::write_b800(uint16_t offset, uint8_t value) {
  const uint16_t o = offset & 0x7FFF;
  planes_[o & 1][o >> 1] = value;
}

}  // namespace pc
