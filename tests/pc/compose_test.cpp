// The composer against the picture read pixel by pixel from the same VGA state, as the
// monitor reads it: for every mode, display starts that wrap around the end of video memory,
// memory with runs of one colour and without, and the text blink and cursor phases.
#include "pc/machine/compose.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/fonts.h"
#include "pc/machine/vga.h"

namespace {

struct ComposeCase {
  std::string name;
  uint8_t mode;
  uint16_t start;                  // CRTC start address, latched before composing
  uint64_t blink_clock = 0;        // frames, for text blink and cursor
  std::optional<uint16_t> cursor;  // CRTC cursor location (text)
};

void PrintTo(const ComposeCase& c, std::ostream* os) {
  *os << c.name;
}

uint32_t rgba(const pc::Rgb6& c) {
  return uint32_t(pc::widen6(c.r)) | uint32_t(pc::widen6(c.g)) << 8 |
         uint32_t(pc::widen6(c.b)) << 16 | 0xFF000000u;
}

// Video memory in stretches of 13 bytes, each plane's stretch random, all clear or all set,
// and a long stretch clear in every plane: runs of one colour begin anywhere.
void fill(pc::Vga& vga) {
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1664525 + 1013904223) >> 16; };
  for (int p = 0; p < 4; ++p) {
    pc::Vga::Plane& plane = vga.plane(p);
    for (int at = 0; at < pc::Vga::kPlaneSize; at += 13) {
      const uint32_t kind = next() % 3;
      for (int i = at; i < at + 13 && i < pc::Vga::kPlaneSize; ++i)
        plane[size_t(i)] = kind == 0 ? uint8_t(next()) : kind == 1 ? 0x00 : 0xFF;
    }
    for (int i = 0x5000; i < 0x6000; ++i) plane[size_t(i)] = 0;
  }
}

// The picture pixel by pixel: RGBA words, row by row.
std::vector<uint32_t> read_picture(const pc::Vga& vga, uint64_t blink_clock) {
  const pc::VideoMode& mode = vga.video_mode();
  const uint16_t start = vga.latched_start();
  auto colour16 = [&](int i) { return rgba(vga.dac(vga.attribute_palette(i))); };
  std::vector<uint32_t> picture;
  if (!vga.attribute().graphics()) {
    const pc::Crtc& crtc = vga.crtc();
    const bool cursor_on = (blink_clock / 8) % 2 == 0 && !crtc.cursor_disabled();
    for (int y = 0; y < mode.rows * 16; ++y) {
      for (int x = 0; x < mode.columns * 9; ++x) {
        const int line = y % 16, dot = x % 9;
        const uint16_t cell = uint16_t((start + y / 16 * mode.columns + x / 9) & 0x3FFF);
        const uint8_t ch = vga.plane(0)[cell], attr = vga.plane(1)[cell];
        const uint8_t bits = pc::kFont8x16[size_t(ch) * 16 + size_t(line)];
        bool on = dot < 8 ? (bits >> (7 - dot)) & 1 : ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        if (cursor_on && cell == vga.cursor_location() && line >= crtc.cursor_first_line() &&
            line <= crtc.cursor_last_line())
          on = true;
        if ((attr & 0x80) && (blink_clock / 16) % 2 != 0) on = false;
        picture.push_back(colour16(on ? attr & 0x0F : (attr >> 4) & 0x07));
      }
    }
  } else if (vga.sequencer().chain4()) {
    for (int i = 0; i < mode.width * mode.height; ++i) {
      const uint16_t a = uint16_t(start * 4 + i);
      picture.push_back(rgba(vga.dac(vga.plane(a & 3)[a >> 2])));
    }
  } else {
    for (int y = 0; y < mode.height; ++y) {
      for (int x = 0; x < mode.width; ++x) {
        const uint16_t a = uint16_t(start + y * (mode.width / 8) + x / 8);
        int c = 0;
        for (int p = 0; p < 4; ++p) c |= ((vga.plane(p)[a] >> (7 - x % 8)) & 1) << p;
        picture.push_back(colour16(c));
      }
    }
  }
  return picture;
}

class ComposeTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTest, ShowsWhatTheMonitorReadsFromVideoMemory) {
  const ComposeCase& c = GetParam();
  pc::Vga vga;
  vga.set_mode(*pc::find_video_mode(c.mode));
  fill(vga);
  // Some colours away from their defaults, so a mix-up of palette entries shows.
  for (const auto& [port, value] :
       std::vector<std::pair<uint16_t, uint8_t>>{{0x3C8, 3},
                                                 {0x3C9, 50},
                                                 {0x3C9, 1},
                                                 {0x3C9, 33},
                                                 {0x3D4, 0x0C},
                                                 {0x3D5, uint8_t(c.start >> 8)},
                                                 {0x3D4, 0x0D},
                                                 {0x3D5, uint8_t(c.start)}})
    vga.out(port, value);
  if (c.cursor) vga.set_cursor_location(*c.cursor);
  vga.latch_display_start();

  pc::Frame frame;
  pc::Composer().compose(vga, c.blink_clock, frame);
  const std::vector<uint32_t> want = read_picture(vga, c.blink_clock);
  ASSERT_EQ(size_t(frame.width) * size_t(frame.height), want.size());
  ASSERT_EQ(frame.rgba.size(), want.size() * 4);
  for (size_t i = 0; i < want.size(); ++i) {
    const uint8_t* p = &frame.rgba[i * 4];
    const uint32_t got =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    ASSERT_EQ(got, want[i]) << "pixel (" << i % size_t(frame.width) << ", "
                            << i / size_t(frame.width) << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ComposeTest,
    ::testing::Values(ComposeCase{"Planar640", 0x12, 0},
                      // 101 bytes before the end: the wrap falls inside a run of eight bytes.
                      ComposeCase{"Planar640WrapsInARun", 0x12, 0xFFFF - 100},
                      ComposeCase{"Planar640ClearStretch", 0x12, 0x5000 - 3},
                      ComposeCase{"Planar320SecondPage", 0x0D, 8200},
                      ComposeCase{"Planar320Wraps", 0x0D, 0xFFF3}, ComposeCase{"Chain4", 0x13, 0},
                      ComposeCase{"Chain4WrapsAt16K", 0x13, 0x3F00},
                      ComposeCase{"Chain4StartAbove16K", 0x13, 0xC123},
                      ComposeCase{"TextCursorShown", 0x03, 0, 0, 81},
                      ComposeCase{"TextBlinkHiddenCursorOff", 0x03, 0, 16 + 8, 81},
                      ComposeCase{"TextWrapsAt16KCells", 0x03, 0x3F00, 0, 0x3F00 + 1990},
                      ComposeCase{"TextCursorAddressAbove16K", 0x03, 40, 0, 0x4000 + 45}),
    [](const auto& info) { return info.param.name; });

}  // namespace
