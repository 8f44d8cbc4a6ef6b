/*
 * Implements the shared drawing kernel over video segment A000. pixel and Rpixel turn a position
 * into an address (shift_xI plus prey plus d_buffer_offset) and a bit mask counted from the byte's
 * top bit. D_BUFFER writes hibyte:lowbyte to CRTC registers 0Ch and 0Dh and stores a doubled copy
 * in the BIOS data area. The remaining functions wrap DAC port writes and the BIOS video and
 * keyboard interrupts.
 */
#include "display/kernel.h"

#include "pc/bios.h"
#include "pc/io.h"

std::array<uint16_t, 481> prey{};
std::array<uint16_t, 641> shift_xI{};
std::array<uint16_t, 641> shift_xII{};
uint16_t d_buffer_offset = 0;
uint8_t lowbyte = 0, hibyte = 0;

namespace {
constexpr uint16_t kVideo = 0xA000;
}

void pixel(int16_t sx, int16_t sy) {
  if (sx > 640 || sx < 0 || sy > 480 || sy < 0) return;
  const uint16_t b = uint16_t(sx - shift_xII[sx]);
  // Table entries start at zero, so an x the scene left unfilled gives b = x; any x above 7 then
  // skips the pixel.
  if (b > 7) return;
  const uint16_t a = uint16_t(shift_xI[sx] + prey[sy] + d_buffer_offset);
  // The read returns plane 0; the write stores the whole byte into every enabled plane.
  pokeb(kVideo, a, uint8_t(peekb(kVideo, a) | (0x80 >> b)));
}

bool Rpixel(int16_t sx, int16_t sy) {
  if (sx > 319 || sx < 0 || sy > 190 || sy < 0) return false;
  const uint16_t b = uint16_t(sx - shift_xII[sx]);
  if (b > 7) return false;
  const uint16_t a = uint16_t(shift_xI[sx] + prey[sy] + d_buffer_offset);
  return (peekb(kVideo, a) & (0x80 >> b)) != 0;
}

void D_BUFFER() {
  const uint16_t crtc = peekw(kBiosDataSegment, kCrtcPort);
  outp(crtc, 0x0C);
  outp(uint16_t(crtc + 1), hibyte);
  outp(crtc, 0x0D);
  outp(uint16_t(crtc + 1), lowbyte);
  pokew(kBiosDataSegment, kPageOffset, uint16_t((hibyte * 256 + lowbyte) * 2));
}

void color(uint8_t col, uint8_t r, uint8_t g, uint8_t b) {
  outp(0x3C8, col);
  outp(0x3C9, r);
  outp(0x3C9, g);
  outp(0x3C9, b);
}

void setta_grx(uint16_t val) {
  Registers regs;
  regs.ax = val;
  Intr(0x10, regs);
}

bool Keypressed() {
  Registers regs;
  regs.ax = 0x0100;
  Intr(0x16, regs);
  // BIOS service 01h leaves the zero flag clear when a keystroke is waiting.
  return (regs.flags & kZeroFlag) == 0;
}
