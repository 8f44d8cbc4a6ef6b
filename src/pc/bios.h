// Software interrupts into the BIOS, with the registers the caller loads.
#pragma once

#include <cstdint>

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0;
  uint16_t flags = 0;
  // ES:BP as a far pointer into the program's data (the characters of write string).
  const void* es_bp = nullptr;
};

constexpr uint16_t kZeroFlag = 0x0040;

// The BIOS data area: segment 0x40, where the BIOS keeps the video state it set up.
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kVideoMode = 0x49;   // byte: the current video mode
constexpr uint16_t kColumns = 0x4A;     // word: text columns on the screen
constexpr uint16_t kPageOffset = 0x4E;  // word: byte offset of the active page in video memory
constexpr uint16_t kCursorPos = 0x50;   // word per page (8): column in the low byte, row high
constexpr uint16_t kCrtcPort = 0x63;    // word: index port of the CRTC (0x3D4 on colour cards)
constexpr uint16_t kRows = 0x84;        // byte: text rows on the screen, less one

// INT 0x10 video: AH=0 set mode (AL), AX=0x1300 write string (BL attribute, CX length,
// DH row, DL column, ES:BP characters). INT 0x16 keyboard: AH=1 peek (zero flag clear when
// a key waits, AX the key), AH=0 read.
void Intr(uint8_t vector, Registers& regs);
