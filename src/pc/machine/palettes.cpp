/*
 * Builds the colours a mode set loads: 16 attribute palette bytes and 256 DAC entries per layout.
 * ega_colour and cga_colour turn a 6-bit index into 0..63 components by bit arithmetic, and the
 * 256-colour DAC reuses the EGA attribute palette with ega_colour for its first 16 entries.
 */
#include "pc/machine/palettes.h"

namespace pc {

namespace {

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

Rgb6 ega_colour(int i) {
  // c adds 42 for the high bit and 21 for the low one; e.g. i = 0x14 gives red 42, green 21, blue
  // 0, the same brown that cga_colour returns for entry 6.
  auto c = [&](int hi, int lo) { return uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21); };
  return {c(2, 5), c(1, 4), c(0, 3)};
}

Rgb6 cga_colour(int i) {
  if (i == 6) return {42, 21, 0};
  // Bit 4 brightens all three components; e.g. i = 0x11 gives {21, 21, 63}, which attribute 9
  // reaches in the 200-line layout since 9 + 8 = 0x11.
  const uint8_t bright = (i & 0x10) ? 21 : 0;
  return {uint8_t((i & 4 ? 42 : 0) + bright), uint8_t((i & 2 ? 42 : 0) + bright),
          uint8_t((i & 1 ? 42 : 0) + bright)};
}

}  // namespace

std::array<uint8_t, 16> default_attribute_palette(PaletteLayout layout) {
  std::array<uint8_t, 16> pal{};
  for (int i = 0; i < 16; ++i) {
    switch (layout) {
      case PaletteLayout::kCga200:
        pal[i] = uint8_t(i < 8 ? i : i + 8);
        break;
      case PaletteLayout::kVga256:
        pal[i] = uint8_t(i);
        break;
      case PaletteLayout::kEga:
        // E.g. attribute 9 becomes 0x39, and ega_colour(0x39) is {21, 21, 63}, the same colour the
        // 200-line layout gives it.
        pal[i] = uint8_t(i == 6 ? 0x14 : i < 8 ? i : i + 0x30);
        break;
    }
  }
  return pal;
}

std::array<Rgb6, 256> default_dac(PaletteLayout layout) {
  std::array<Rgb6, 256> dac{};
  if (layout == PaletteLayout::kVga256) {
    const auto text = default_attribute_palette(PaletteLayout::kEga);
    for (int i = 0; i < 16; ++i) dac[i] = ega_colour(text[i]);  // the text colours in order
    for (int i = 0; i < 16; ++i) dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    for (int ramp = 0; ramp < 9; ++ramp)
      for (int hue = 0; hue < 24; ++hue) {
        const auto* s = kHueSteps[hue];
        // Ramp-major order: entry 32 is ramp 0, hue 0, {0x00, 0x00, 0x3F}, and the last written is
        // 32 + 8 * 24 + 23 = 247.
        dac[32 + ramp * 24 + hue] = {kRamps[ramp][s[0]], kRamps[ramp][s[1]], kRamps[ramp][s[2]]};
      }
    return dac;  // 248..255 stay black
  }
  // Only entries 0..63 are filled; the rest stay black from the zero-initialised array.
  for (int i = 0; i < 64; ++i)
    dac[i] = layout == PaletteLayout::kCga200 ? cga_colour(i) : ega_colour(i);
  return dac;
}

}  // namespace pc
