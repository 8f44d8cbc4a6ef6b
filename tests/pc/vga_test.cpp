// The VGA as the program relies on it: planar writes through the map mask, reads through
// the read map, chain-4, 64 KB wrap, DAC protocol, palettes per mode, display start latch.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/bios.h"
#include "pc/io.h"
#include "pc/machine/compose.h"
#include "pc/machine/machine.h"
#include "support/text_page.h"

namespace {

class VgaTest : public ::testing::Test {
 protected:
  // Each VGA test starts from a machine reset with the clock seeded at 0.
  void SetUp() override {
    pc::MachineConfig config;
    config.seed_ms = 0;
    pc::machine().reset(config);
  }
  pc::Machine& m = pc::machine();
  pc::Vga& vga = pc::machine().vga;

  // Word write to the sequencer: index 2 (map mask) in the low byte and the mask in the high byte,
  // so one outpw both selects and sets the register.
  void set_map_mask(uint8_t mask) { outpw(0x3C4, uint16_t(mask << 8 | 0x02)); }
  // RGBA of pixel (x, y) of a freshly composed frame.
  std::array<uint8_t, 3> composed(int x, int y) {
    // Composes a picture of the VGA's current state on demand. Pixels are four bytes wide, and
    // only the first three are compared.
    const pc::Frame& f = m.compose_now();
    const uint8_t* p = &f.rgba[(size_t(y) * f.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Widens each 6-bit DAC component to the 8 bits a composed pixel holds, so expected colours
  // follow from the DAC's actual entries.
  static std::array<uint8_t, 3> widened(pc::Rgb6 c) {
    return {pc::widen6(c.r), pc::widen6(c.g), pc::widen6(c.b)};
  }
};

TEST_F(VgaTest, PlanarWriteReachesOnlyTheMaskedPlanesAndReadsComeFromTheReadMap) {
  m.bios.set_video_mode(0x12);
  // Mask 1010 enables planes 1 and 3 only.
  set_map_mask(0b1010);
  pokeb(0xA000, 100, 0x5A);
  EXPECT_EQ(vga.plane(0)[100], 0);
  EXPECT_EQ(vga.plane(1)[100], 0x5A);
  EXPECT_EQ(vga.plane(2)[100], 0);
  EXPECT_EQ(vga.plane(3)[100], 0x5A);
  EXPECT_EQ(peekb(0xA000, 100), 0) << "read map 0 after the mode set";
  outpw(0x3CE, 0x0304);  // read map select := 3
  EXPECT_EQ(peekb(0xA000, 100), 0x5A);
}

TEST_F(VgaTest, ReadModifyWriteCopiesPlaneZeroIntoTheOtherEnabledPlanes) {
  // The scenes OR a bit into the byte read back (plane 0) and write it to several planes,
  // so the other bits of plane 0 land in every enabled plane.
  m.bios.set_video_mode(0x12);
  set_map_mask(0b0001);
  // Only plane 0 gets 1000 0001. With planes 1 and 2 enabled, the byte read back from plane 0 with
  // bit 4 added, 1001 0001, lands in both, while planes 0 and 3 keep what they had.
  pokeb(0xA000, 7, 0b1000'0001);
  set_map_mask(0b0110);
  pokeb(0xA000, 7, uint8_t(peekb(0xA000, 7) | 0b0001'0000));
  EXPECT_EQ(vga.plane(0)[7], 0b1000'0001);
  EXPECT_EQ(vga.plane(1)[7], 0b1001'0001);
  EXPECT_EQ(vga.plane(2)[7], 0b1001'0001);
  EXPECT_EQ(vga.plane(3)[7], 0);
}

TEST_F(VgaTest, WordWritesWrapWithinTheSegment) {
  m.bios.set_video_mode(0x0D);
  // The low byte goes to offset FFFF, and the high byte wraps to offset 0 of the same plane
  // instead of going past the segment.
  pokew(0xA000, 0xFFFF, 0xBBAA);
  EXPECT_EQ(vga.plane(0)[0xFFFF], 0xAA);
  EXPECT_EQ(vga.plane(0)[0x0000], 0xBB);
}

TEST_F(VgaTest, Chain4ModeStoresBytesLinearlyAcrossThePlanes) {
  m.bios.set_video_mode(0x13);
  // In chain-4, byte a goes to plane a mod 4 at offset a / 4, and reads come back from the same
  // place.
  for (uint16_t a = 0; a < 8; ++a) pokeb(0xA000, a, uint8_t(a + 1));
  for (uint16_t a = 0; a < 8; ++a) EXPECT_EQ(peekb(0xA000, a), a + 1);
  EXPECT_EQ(vga.plane(1)[1], 6) << "byte 5 is in plane 1 at offset 1";
}

TEST_F(VgaTest, DacKeepsTheLowSixBitsAndMovesToTheNextEntry) {
  // Writing 57 to 3C8 starts a write at entry 57. Every three bytes sent to 3C9 fill one entry and
  // move on to the next. Only the low six bits stay: 79 gives 15, 64 gives 0, and 63 stays 63.
  outp(0x3C8, 57);
  for (const uint8_t v : {79, 64, 63, 1, 2, 3}) outp(0x3C9, v);
  EXPECT_EQ(vga.dac(57), (pc::Rgb6{15, 0, 63}));
  EXPECT_EQ(vga.dac(58), (pc::Rgb6{1, 2, 3}));
}

TEST_F(VgaTest, DacEntryChangesOnlyWhenItsThirdComponentArrives) {
  const pc::Rgb6 before = vga.dac(9);
  // The first two components are held until the third arrives, so in between the entry still reads
  // as before.
  outp(0x3C8, 9);
  outp(0x3C9, 1);
  outp(0x3C9, 2);
  EXPECT_EQ(vga.dac(9), before);
  outp(0x3C9, 3);
  EXPECT_EQ(vga.dac(9), (pc::Rgb6{1, 2, 3}));
}

struct PaletteCase {
  uint8_t mode;
  int index;          // colour index of a pixel
  uint8_t attribute;  // attribute palette entry it goes through
  pc::Rgb6 colour;    // default DAC colour shown
};

std::string palette_case_name(const PaletteCase& c) {
  char text[32];
  std::snprintf(text, sizeof text, "Mode%02XIndex%d", c.mode, c.index);
  return text;
}

void PrintTo(const PaletteCase& c, std::ostream* os) {
  *os << palette_case_name(c);
}

class DefaultPaletteTest : public VgaTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(DefaultPaletteTest, ModeSetLoadsThatModesPalettes) {
  const PaletteCase& c = GetParam();
  m.bios.set_video_mode(c.mode);
  // A pixel's index goes through the attribute palette to a DAC entry. For example, in mode 03h
  // index 6 maps to 14h, whose default DAC colour is 42, 21, 0.
  EXPECT_EQ(vga.attribute_palette(c.index), c.attribute);
  EXPECT_EQ(vga.dac(c.attribute), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Modes, DefaultPaletteTest,
                         ::testing::Values(PaletteCase{0x03, 6, 0x14, {42, 21, 0}},
                                           PaletteCase{0x03, 9, 0x39, {21, 21, 63}},
                                           PaletteCase{0x03, 15, 0x3F, {63, 63, 63}},
                                           PaletteCase{0x12, 3, 0x03, {0, 42, 42}},
                                           PaletteCase{0x12, 9, 0x39, {21, 21, 63}},
                                           PaletteCase{0x0D, 3, 0x03, {0, 42, 42}},
                                           PaletteCase{0x0D, 6, 0x06, {42, 21, 0}},
                                           PaletteCase{0x0D, 9, 0x11, {21, 21, 63}},
                                           PaletteCase{0x0D, 15, 0x17, {63, 63, 63}},
                                           PaletteCase{0x13, 1, 0x01, {0, 0, 42}},
                                           PaletteCase{0x13, 15, 0x0F, {63, 63, 63}}),
                         [](const auto& info) { return palette_case_name(info.param); });

TEST_F(VgaTest, DisplayStartTakesEffectAtTheNextRetrace) {
  m.bios.set_video_mode(0x0D);
  set_map_mask(0x0F);
  pokeb(0xA000, 8200, 0xFF);  // first byte of a second page: colour 15
  // CRTC 0Ch and 0Dh take the start address high and low bytes: 20h and 08h make 2008h, which is
  // 8200.
  outp(0x3D4, 0x0C);
  outp(0x3D5, 0x20);
  outp(0x3D4, 0x0D);
  outp(0x3D5, 0x08);
  // The new start is latched only at a retrace, so before it the top-left pixel still shows offset
  // 0, colour 0.
  EXPECT_EQ(composed(0, 0), widened(vga.dac(0))) << "still page 0 before the retrace";
  inp(0x3DA);
  EXPECT_EQ(vga.latched_start(), 8200);
  // After the retrace read on 3DA, pixel (0, 0) shows colour 15, which mode 0Dh's attribute
  // palette sends to DAC 17h.
  EXPECT_EQ(composed(0, 0), widened(vga.dac(0x17)));
}

TEST_F(VgaTest, ARetraceComposesNoPictureForAHostThatLooksAtNone) {
  struct Host final : pc::Host {
    void on_frame(const pc::FrameInfo&, const pc::Frame&) override { ++frames; }
    void on_time(int64_t) override {}
    void on_stdout(std::string_view) override {}
    bool wants_pictures() const override { return wants; }
    bool wants = false;
    int frames = 0;
  } host;
  m.attach(&host);
  m.bios.set_video_mode(0x13);
  // Composed before the byte below is written, so this is the colour of an empty screen.
  const auto black = composed(0, 0);
  pokeb(0xA000, 0, 15);
  // This host wants no pictures. on_frame is still called once, but the last frame is not
  // recomposed, so pixel 0 stays black although memory now holds 15.
  inp(0x3DA);
  EXPECT_EQ(host.frames, 1) << "the retrace is reported all the same";
  const uint8_t* p = m.last_frame().rgba.data();
  EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), black) << "the last picture composed";
  host.wants = true;
  // Once the host wants pictures, the next retrace composes a new frame, and pixel 0 shows colour
  // 15.
  inp(0x3DA);
  p = m.last_frame().rgba.data();
  EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), widened(vga.dac(15)));
  // Puts the null host back before the local host goes out of scope.
  m.attach(&pc::null_host());
}

TEST_F(VgaTest, DisplayWrapsAtTheEndOfThePlane) {
  // A 640x480 page starting at 33280 runs past 65535: its row 403 from byte 16 on is
  // the start of the plane.
  m.bios.set_video_mode(0x12);
  set_map_mask(0x0F);
  // Sets the leftmost pixel of byte 0 in all four planes, which is colour 15.
  pokeb(0xA000, 0, 0x80);
  outp(0x3D4, 0x0C);
  // Start high byte 130 and low byte 0 give 130*256 = 33280. At 80 bytes a row, row 403 starts at
  // 33280 + 403*80 = 65520, so its byte 16 is byte 65536. That wraps to 0 and puts colour 15 at x
  // = 128.
  outp(0x3D5, 130);
  outp(0x3D4, 0x0D);
  outp(0x3D5, 0);
  inp(0x3DA);
  EXPECT_EQ(composed(16 * 8, 403), widened(vga.dac(0x3F)));
  EXPECT_EQ(composed(16 * 8 + 1, 403), widened(vga.dac(0)));
}

TEST_F(VgaTest, ComposedPixelsPerMode) {
  m.bios.set_video_mode(0x0D);
  // Planes 0 and 2 give colour 5. At 40 bytes a row, offset 402 is row 10, byte 2, which covers
  // pixels 16 to 23; bit 0 is the rightmost, pixel 23.
  set_map_mask(0b0101);              // colour 5
  pokeb(0xA000, 40 * 10 + 2, 0x01);  // row 10, pixel 23
  EXPECT_EQ(composed(23, 10), widened(vga.dac(0x05)));
  EXPECT_EQ(composed(22, 10), widened(vga.dac(0)));

  m.bios.set_video_mode(0x13);
  // At one byte per pixel, offset 320*199+319 is the last pixel, (319, 199).
  pokeb(0xA000, 320 * 199 + 319, 4);
  EXPECT_EQ(composed(319, 199), widened(vga.dac(4)));

  m.bios.set_video_mode(0x03);
  // Attribute 1Ch: foreground Ch goes through the attribute palette to DAC 3Ch, and background 1
  // goes to DAC 01h. Cells are 9 pixels wide, so x 8 is the ninth column of cell 0, x 9 the first
  // column of cell 1, and x 17 its ninth.
  korb_test::set_text_cell(0, 0, {0xDB, 0x1C});  // a full block, light red on blue
  korb_test::set_text_cell(0, 1, {'A', 0x1E});
  EXPECT_EQ(composed(0, 0), widened(vga.dac(0x3C)));
  EXPECT_EQ(composed(8, 15), widened(vga.dac(0x3C))) << "blocks repeat their 8th column";
  EXPECT_EQ(composed(9, 0), widened(vga.dac(0x01)));
  EXPECT_EQ(composed(17, 5), widened(vga.dac(0x01))) << "letters leave the 9th column blank";
}

TEST_F(VgaTest, TextBlinkAndCursorFollowTheFrameCount) {
  m.bios.set_video_mode(0x03);
  korb_test::set_text_cell(0, 0, {0xDB, 0x8F});  // blinking white block
  const auto white = widened(vga.dac(0x3F)), black = widened(vga.dac(0));
  pc::Composer composer;
  pc::Frame f;
  // Composes straight from the VGA, with the given frame count as the clock and without going
  // through the machine.
  auto at = [&](uint64_t clock, int x, int y) {
    composer.compose(vga, clock, f);
    const uint8_t* p = &f.rgba[(size_t(y) * f.width + x) * 4];
    return std::array<uint8_t, 3>{p[0], p[1], p[2]};
  };
  // With blink attribute 8Fh, the block shows at frames 0 and 32 and is hidden at frame 16.
  EXPECT_EQ(at(0, 0, 0), white);
  EXPECT_EQ(at(16, 0, 0), black);
  EXPECT_EQ(at(32, 0, 0), white);
  vga.set_cursor_location(1);  // cell (0, 1): blank light grey on black, underline rows 13-14
  // The cursor underline shows at frame 0 and is hidden at frame 8. Row 12 lies above the
  // underline and stays black.
  EXPECT_EQ(at(0, 9, 13), widened(vga.dac(0x07)));
  EXPECT_EQ(at(8, 9, 13), black);
  EXPECT_EQ(at(0, 9, 12), black);
}

// What a mode set leaves, read back as the program could: the BIOS data area and the
// registers through their ports; then the picture and the retrace rate. The values are
// those of a VGA BIOS.
struct ModeSetCase {
  uint8_t mode;
  uint16_t columns;
  // Rows less one, as the BIOS data area holds it: 24 for 25 rows, 29 for 30.
  uint8_t rows_less_one;
  uint8_t memory_mode, graphics_mode, miscellaneous;  // sequencer 04h, graphics 05h, 06h
  uint8_t max_scan_line, cursor_start, cursor_end;    // CRTC 09h, 0Ah, 0Bh
  bool text;
  bool chain4;
  int width, height;
  double refresh_hz;
};

class ModeSetTest : public VgaTest, public ::testing::WithParamInterface<ModeSetCase> {
 protected:
  // Selects an index on index_port and reads that register back through the data port one above
  // it.
  static uint8_t reg(uint16_t index_port, uint8_t index) {
    outp(index_port, index);
    return inp(uint16_t(index_port + 1));
  }
};

TEST_P(ModeSetTest, LoadsTheModesRegistersAndBiosData) {
  const ModeSetCase& c = GetParam();
  // Leave traces of a previous mode that the mode set must undo.
  m.bios.set_video_mode(0x13);
  outpw(0x3C4, 0x0502);  // map mask 5
  outpw(0x3CE, 0x0204);  // read map 2
  outpw(0x3D4, 0x120C);  // start address high
  outpw(0x3D4, 0x340E);  // cursor location high
  pokew(kBiosDataSegment, kPageOffset, 0x1234);
  pokew(kBiosDataSegment, kCursorPos, 0x0A0B);
  m.bios.set_video_mode(c.mode);

  EXPECT_EQ(peekb(kBiosDataSegment, kVideoMode), c.mode);
  EXPECT_EQ(peekw(kBiosDataSegment, kColumns), c.columns);
  EXPECT_EQ(peekb(kBiosDataSegment, kRows), c.rows_less_one);
  EXPECT_EQ(peekw(kBiosDataSegment, kPageOffset), 0);
  EXPECT_EQ(peekw(kBiosDataSegment, kCursorPos), 0);
  EXPECT_EQ(peekw(kBiosDataSegment, kCrtcPort), 0x3D4);
  Registers state;
  state.ax = 0x0F00;  // read video state: AH columns, AL mode
  Intr(0x10, state);
  // AH comes back as the column count and AL as the mode. For mode 03h that is 80 << 8 | 3, which
  // is 5003h.
  EXPECT_EQ(state.ax, c.columns << 8 | c.mode);

  EXPECT_EQ(reg(0x3C4, 0x02), 0x0F) << "map mask: all planes";
  EXPECT_EQ(reg(0x3C4, 0x04), c.memory_mode);
  EXPECT_EQ(reg(0x3CE, 0x04), 0) << "read map 0";
  EXPECT_EQ(reg(0x3CE, 0x05), c.graphics_mode);
  EXPECT_EQ(reg(0x3CE, 0x06), c.miscellaneous);
  EXPECT_EQ(reg(0x3CE, 0x08), 0xFF) << "bit mask: all bits";
  EXPECT_EQ(reg(0x3D4, 0x09), c.max_scan_line);
  EXPECT_EQ(reg(0x3D4, 0x0A), c.cursor_start);
  EXPECT_EQ(reg(0x3D4, 0x0B), c.cursor_end);
  // Start address and cursor location are all back to 0.
  for (const uint8_t r : {0x0C, 0x0D, 0x0E, 0x0F}) EXPECT_EQ(reg(0x3D4, r), 0) << int(r);

  EXPECT_EQ(vga.text_mode(), c.text);
  EXPECT_EQ(vga.attribute().graphics(), !c.text);
  EXPECT_EQ(vga.sequencer().chain4(), c.chain4);
  const pc::Frame& f = m.compose_now();
  EXPECT_EQ(f.width, c.width);
  EXPECT_EQ(f.height, c.height);
  // The clock's retrace period follows the mode: 1e9/70.086 ns (about 14.27 ms), or 1e9/59.94 ns
  // for mode 12h.
  EXPECT_NEAR(m.clock.period_ns(), 1e9 / c.refresh_hz, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSetTest,
                         ::testing::Values(ModeSetCase{0x03, 80, 24, 0x02, 0x10, 0x0E, 0x4F, 0x0D,
                                                       0x0E, true, false, 720, 400, 70.086},
                                           ModeSetCase{0x0D, 40, 24, 0x06, 0x00, 0x05, 0xC0, 0, 0,
                                                       false, false, 320, 200, 70.086},
                                           ModeSetCase{0x12, 80, 29, 0x06, 0x00, 0x05, 0x40, 0, 0,
                                                       false, false, 640, 480, 59.94},
                                           ModeSetCase{0x13, 40, 24, 0x0E, 0x40, 0x05, 0x41, 0, 0,
                                                       false, true, 320, 200, 70.086}));

TEST_F(VgaTest, AModeTheBiosLacksChangesNothing) {
  m.bios.set_video_mode(0x12);
  set_map_mask(0x03);
  pokeb(0xA000, 5, 0xAA);
  // The BIOS has no mode 6Ah, so the mode, the BIOS data, the map mask and the plane contents all
  // stay as mode 12h left them.
  m.bios.set_video_mode(0x6A);
  EXPECT_EQ(vga.mode(), 0x12);
  EXPECT_EQ(peekb(kBiosDataSegment, kVideoMode), 0x12);
  EXPECT_EQ(vga.sequencer().reg[pc::Sequencer::kMapMask], 0x03);
  EXPECT_EQ(vga.plane(1)[5], 0xAA);
}

// Each data port reaches the register its index selects: every index of every block gets
// its own value, and each reads back what it got, the named registers included.
TEST_F(VgaTest, DataPortsReachTheRegisterTheIndexSelects) {
  struct Block {
    uint16_t port;
    int registers;
  };
  for (const Block b : {Block{0x3C4, 8}, Block{0x3CE, 16}, Block{0x3D4, 32}}) {
    SCOPED_TRACE(b.port);
    // The value is port + 7*i + 1 cut to a byte. Because 7 is odd, the up to 32 values of a block
    // all differ, so a register reached through the wrong index would read back wrong.
    auto value = [&](int i) { return uint8_t(b.port + 7 * i + 1); };
    for (int i = 0; i < b.registers; ++i) outpw(b.port, uint16_t(value(i) << 8 | i));
    for (int i = 0; i < b.registers; ++i) {
      outp(b.port, uint8_t(i));
      EXPECT_EQ(inp(uint16_t(b.port + 1)), value(i)) << i;
    }
  }
  // Index 2 of the sequencer is the map mask and index 4 of the graphics controller is read map
  // select. CRTC 0Ch/0Dh hold the start address and 0Eh/0Fh the cursor location, high byte first.
  EXPECT_EQ(vga.sequencer().reg[pc::Sequencer::kMapMask], uint8_t(0x3C4 + 7 * 2 + 1));
  EXPECT_EQ(vga.graphics().reg[pc::GraphicsController::kReadMapSelect], uint8_t(0x3CE + 7 * 4 + 1));
  EXPECT_EQ(vga.crtc().start_address(),
            uint16_t(uint8_t(0x3D4 + 7 * 12 + 1) << 8 | uint8_t(0x3D4 + 7 * 13 + 1)));
  EXPECT_EQ(vga.cursor_location(),
            uint16_t(uint8_t(0x3D4 + 7 * 14 + 1) << 8 | uint8_t(0x3D4 + 7 * 15 + 1)));
}

TEST_F(VgaTest, PowerOnShowsThePromptWithTheCursorBelow) {
  pc::MachineConfig config;
  config.program_name = "INTRO";
  config.arguments = {"-e"};
  // Power-on with a program name and argument shows the prompt and command line on row 0, with the
  // cursor at 80, the start of row 1.
  pc::machine().reset(config);
  EXPECT_EQ(korb_test::text_row(0), "C:\\KORB>INTRO -e");
  EXPECT_EQ(vga.cursor_location(), 80);
}

}  // namespace
