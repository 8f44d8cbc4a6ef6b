// The drawing kernel over the emulated VGA: raster-table addressing, the bounds of pixel
// and Rpixel, 16-bit address wrap, page flip and the keyboard peek.
#include "display/kernel.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/io.h"
#include "pc/machine/machine.h"

namespace {

// Each test starts from a freshly reset machine with the row table, both column tables and the
// page offset zeroed, so no test sees tables or a page left by another.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().reset(pc::MachineConfig{});
    prey.fill(0);
    shift_xI.fill(0);
    shift_xII.fill(0);
    d_buffer_offset = 0;
  }
  // The tables of the 640x480 mode: 80 bytes a row.
  void fill_640_tables() {
    // The mode is set before the tables are filled. Entries run one past the screen (x up to 640,
    // y up to 480) so tests can probe the edge. For x = 639: shift_xI gives byte 79, and 639 -
    // shift_xII = 7 selects bit 0x01; row 479 adds 38320, giving byte 38399.
    setta_grx(0x12);
    for (int x = 0; x <= 640; ++x) {
      shift_xI[x] = uint16_t(x / 8);
      shift_xII[x] = uint16_t(8 * (x / 8));
    }
    for (int y = 0; y <= 480; ++y) prey[y] = uint16_t(80 * y);
  }
  void fill_320_tables() {
    // Only x up to 319 is filled, so entries from 320 on stay zero from SetUp.
    setta_grx(0x0D);
    for (int x = 0; x <= 319; ++x) {
      shift_xI[x] = uint16_t(x / 8);
      shift_xII[x] = uint16_t(8 * (x / 8));
    }
    for (int y = 0; y <= 200; ++y) prey[y] = uint16_t(40 * y);
  }
  static uint8_t plane0(uint16_t a) { return pc::machine().vga.plane(0)[a]; }
};

struct PixelCase {
  int16_t x, y;
  // 0xFFFF never matches a written byte here, because such cases expect bit 0 everywhere.
  uint16_t byte;  // -1 as 0xFFFF: nothing is written
  uint8_t bit;
};

// Test names allow no '-', so a negative coordinate is spelled with "Minus".
std::string coordinate(int v) {
  return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v);
}

void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << "pixel (" << c.x << ", " << c.y << ")";
}

class PixelTest : public KernelTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelTest, SetsTheBitTheTablesName) {
  const PixelCase c = GetParam();
  fill_640_tables();
  pixel(c.x, c.y);
  const auto& plane = pc::machine().vga.plane(0);
  // The whole 64 KB plane is checked, so a stray write anywhere fails the case.
  for (int a = 0; a < 0x10000; ++a) {
    const uint8_t expected = (a == c.byte) ? c.bit : 0;
    ASSERT_EQ(plane[a], expected) << "byte " << a;
  }
}

// For (640, 10): 80 * 10 + 640 / 8 = 880, bit 0x80; for (3, 480): 38400 + 0, bit 0x80 >> 3 = 0x10.
INSTANTIATE_TEST_SUITE_P(
    Positions, PixelTest,
    ::testing::Values(PixelCase{0, 0, 0, 0x80}, PixelCase{639, 479, 38399, 0x01},
                      // x = 640 is the leftmost pixel of the next row
                      PixelCase{640, 10, 880, 0x80},
                      // y = 480 is the row below the visible ones
                      PixelCase{3, 480, 38400, 0x10},
                      // outside 0..640 x 0..480 nothing is drawn
                      PixelCase{-1, 5, 0xFFFF, 0}, PixelCase{641, 5, 0xFFFF, 0},
                      PixelCase{5, -1, 0xFFFF, 0}, PixelCase{5, 481, 0xFFFF, 0}),
    [](const auto& info) {
      return "X" + coordinate(info.param.x) + "Y" + coordinate(info.param.y);
    });

TEST_F(KernelTest, PixelIsSkippedWhenTheTablesGiveNoBitOfTheByte) {
  fill_320_tables();  // entries above 319 are zero: x - shift_xII[x] is not 0..7
  // shift_xII[330] is 0, so 330 - 0 is no bit index.
  pixel(330, 5);
  for (int a = 0; a < 8000; ++a) ASSERT_EQ(plane0(uint16_t(a)), 0);
}

TEST_F(KernelTest, PixelCopiesPlaneZeroIntoTheEnabledPlanes) {
  fill_320_tables();
  // Sequencer register 2 (map mask) enables plane 0 only, then plane 1 only.
  outpw(0x3C4, 0x0102);  // plane 0
  pixel(0, 0);
  outpw(0x3C4, 0x0202);  // plane 1
  pixel(7, 0);
  EXPECT_EQ(pc::machine().vga.plane(0)[0], 0x80);
  // The second pixel reads the byte of plane 0 (0x80), adds bit 0x01 and writes the result to
  // plane 1 alone.
  EXPECT_EQ(pc::machine().vga.plane(1)[0], 0x81);
}

TEST_F(KernelTest, PageOffsetPlusRowWrapsWithinTheSegment) {
  fill_640_tables();
  d_buffer_offset = 33280;
  pixel(0, 420);  // 33280 + 33600 = 66880 -> 1344
  EXPECT_EQ(plane0(1344), 0x80);
  // Row 0 of this page is byte 33280, where nothing was drawn.
  EXPECT_TRUE(Rpixel(0, 0) == false);
}

TEST_F(KernelTest, RpixelReadsPlaneZeroOfTheDrawnPageUpToRow190) {
  fill_320_tables();
  outpw(0x3C4, 0x0F02);
  // Pixel 9 is bit 9 - 8 = 1 of byte 1, mask 0x40.
  for (int y = 0; y <= 199; ++y) pokeb(0xA000, uint16_t(8200 + 40 * y + 1), 0x40);  // pixel 9
  d_buffer_offset = 8200;
  for (int16_t y = 0; y <= 199; ++y) EXPECT_EQ(Rpixel(9, y), y <= 190) << "row " << y;
  EXPECT_FALSE(Rpixel(320, 0));
  EXPECT_FALSE(Rpixel(-1, 0));
  EXPECT_FALSE(Rpixel(8, 5)) << "another bit of the byte";
  d_buffer_offset = 0;
  EXPECT_FALSE(Rpixel(9, 5)) << "the other page";
}

TEST_F(KernelTest, DBufferSendsTheStartAddressAndRecordsThePage) {
  setta_grx(0x0D);
  // 0x2008 is start address 8200; the recorded page offset is twice that, 16400.
  hibyte = 0x20;
  lowbyte = 0x08;
  D_BUFFER();
  EXPECT_EQ(pc::machine().vga.crtc().start_address(), 8200);
  EXPECT_EQ(peekw(kBiosDataSegment, kPageOffset), 16400);
  EXPECT_EQ(pc::machine().vga.latched_start(), 0) << "shown from the next retrace";
  hibyte = 130;
  lowbyte = 0;
  D_BUFFER();
  EXPECT_EQ(peekw(kBiosDataSegment, kPageOffset), uint16_t(33280 * 2));
}

TEST_F(KernelTest, ColorWritesOneDacEntry) {
  // Only the low 6 bits of each component are kept: 80 becomes 16.
  color(57, 80, 10, 63);
  EXPECT_EQ(pc::machine().vga.dac(57), (pc::Rgb6{16, 10, 63}));
}

TEST_F(KernelTest, SettaGrxSetsTheModeAndClearsTheScreen) {
  setta_grx(0x12);
  pokeb(0xA000, 5, 0xFF);
  setta_grx(0x0D);
  EXPECT_EQ(pc::machine().vga.mode(), 0x0D);
  EXPECT_EQ(plane0(5), 0);
}

TEST_F(KernelTest, KeypressedStaysTrueOnceAKeyWasPressed) {
  EXPECT_FALSE(Keypressed());
  pc::machine().push_key(0x1C0D);
  // Keypressed only peeks, so the key stays pending and every call still sees it.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Keypressed());
}

}  // namespace
