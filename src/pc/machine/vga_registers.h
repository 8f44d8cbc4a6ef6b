// The VGA's register blocks as the program and the BIOS use them: each register named by
// its index, with the bits that matter here.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine/palettes.h"

namespace pc {

// A block of registers behind an index port and a data port: the index selects one byte
// of the file, and every index has a byte of its own, so registers not named here keep what
// is written and read it back, and nothing the program sets is lost.
template <uint8_t kCount>
struct RegisterFile {
  static constexpr uint8_t kIndexMask = kCount - 1;

  uint8_t index = 0;
  std::array<uint8_t, kCount> reg{};  // by register index

  void select(uint8_t value) { index = value & kIndexMask; }
  void write(uint8_t value) { reg[index] = value; }
  uint8_t read() const { return reg[index]; }
};

// Sequencer: index at port 0x3C4, data at 0x3C5.
struct Sequencer : RegisterFile<8> {
  enum Index : uint8_t {
    kReset = 0x00,
    kClockingMode = 0x01,
    // Map Mask (02h): bits 0-3 let CPU writes reach planes 0-3.
    kMapMask = 0x02,
    kCharacterMapSelect = 0x03,
    // Memory Mode (04h): bit 1 memory above 64 KB, bit 2 odd/even addressing off, bit 3
    // chain-4 (the two low address bits choose the plane).
    kMemoryMode = 0x04,
  };
  static constexpr uint8_t kPlaneBits = 0x0F;  // map mask
  // Memory mode.
  static constexpr uint8_t kExtendedMemory = 0x02;
  static constexpr uint8_t kOddEvenOff = 0x04;
  static constexpr uint8_t kChain4 = 0x08;

  uint8_t planes_enabled() const { return reg[kMapMask] & kPlaneBits; }
  bool chain4() const { return (reg[kMemoryMode] & kChain4) != 0; }
};

// Graphics controller: index at port 0x3CE, data at 0x3CF.
struct GraphicsController : RegisterFile<16> {
  enum Index : uint8_t {
    kSetReset = 0x00,
    kEnableSetReset = 0x01,
    kColourCompare = 0x02,
    kDataRotate = 0x03,
    // Read Map Select (04h): bits 0-1, the plane CPU reads come from.
    kReadMapSelect = 0x04,
    // Graphics Mode (05h): bits 0-1 write mode, bit 3 read mode, bit 4 odd/even, bit 6
    // 256-colour shifting.
    kGraphicsMode = 0x05,
    // Miscellaneous (06h): bit 0 graphics (no character generator), bit 1 odd/even
    // chaining, bits 2-3 the memory window (01: A000 64 KB, 11: B800 32 KB).
    kMiscellaneous = 0x06,
    kColourDontCare = 0x07,
    // Bit Mask (08h): the bits of each byte that write modes 0 and 2 change.
    kBitMask = 0x08,
  };
  static constexpr uint8_t kReadMapBits = 0x03;  // read map select
  // Graphics mode.
  static constexpr uint8_t kWriteModeBits = 0x03;
  static constexpr uint8_t kReadMode = 0x08;
  static constexpr uint8_t kOddEven = 0x10;
  static constexpr uint8_t kShift256 = 0x40;
  // Miscellaneous.
  static constexpr uint8_t kGraphics = 0x01;
  static constexpr uint8_t kChainOddEven = 0x02;
  static constexpr uint8_t kWindowA000 = 0x04;
  static constexpr uint8_t kWindowB800 = 0x0C;

  uint8_t read_map() const { return reg[kReadMapSelect] & kReadMapBits; }
  uint8_t write_mode() const { return reg[kGraphicsMode] & kWriteModeBits; }
};

// CRT controller: index at the port in BIOS data word kCrtcPort (0x3D4), data one above.
struct Crtc : RegisterFile<32> {
  enum Index : uint8_t {
    kHorizontalTotal = 0x00,
    kEndHorizontalDisplay = 0x01,
    kStartHorizontalBlanking = 0x02,
    kEndHorizontalBlanking = 0x03,
    kStartHorizontalRetrace = 0x04,
    kEndHorizontalRetrace = 0x05,
    kVerticalTotal = 0x06,
    kOverflow = 0x07,
    kPresetRowScan = 0x08,
    // Maximum Scan Line (09h): bits 0-4 scan lines per character row less one, bit 7 each
    // line shown twice.
    kMaximumScanLine = 0x09,
    // Cursor Start (0Ah): bits 0-4 the cursor's first scan line in its cell, bit 5 cursor
    // off. Cursor End (0Bh): bits 0-4 its last scan line.
    kCursorStart = 0x0A,
    kCursorEnd = 0x0B,
    // Start Address (0Ch high, 0Dh low): the memory address of the screen's first byte
    // (text: its first cell).
    kStartAddressHigh = 0x0C,
    kStartAddressLow = 0x0D,
    // Cursor Location (0Eh high, 0Fh low): the cell the text cursor is drawn in.
    kCursorLocationHigh = 0x0E,
    kCursorLocationLow = 0x0F,
    kVerticalRetraceStart = 0x10,
    kVerticalRetraceEnd = 0x11,
    kVerticalDisplayEnd = 0x12,
    kOffset = 0x13,
    kUnderlineLocation = 0x14,
    kStartVerticalBlanking = 0x15,
    kEndVerticalBlanking = 0x16,
    kModeControl = 0x17,
    kLineCompare = 0x18,
  };
  // Maximum scan line.
  static constexpr uint8_t kScanLineBits = 0x1F;
  static constexpr uint8_t kDoubleScan = 0x80;
  // Cursor start and end.
  static constexpr uint8_t kCursorLineBits = 0x1F;
  static constexpr uint8_t kCursorDisable = 0x20;

  uint16_t start_address() const {
    return uint16_t(reg[kStartAddressHigh] << 8 | reg[kStartAddressLow]);
  }
  uint16_t cursor_location() const {
    return uint16_t(reg[kCursorLocationHigh] << 8 | reg[kCursorLocationLow]);
  }
  void set_cursor_location(uint16_t cell) {
    reg[kCursorLocationHigh] = uint8_t(cell >> 8);
    reg[kCursorLocationLow] = uint8_t(cell);
  }
  uint8_t cursor_first_line() const { return reg[kCursorStart] & kCursorLineBits; }
  uint8_t cursor_last_line() const { return reg[kCursorEnd] & kCursorLineBits; }
  bool cursor_disabled() const { return (reg[kCursorStart] & kCursorDisable) != 0; }
};

// Attribute controller. The program never programs it; the BIOS mode set loads it, so it
// has no port protocol here.
struct AttributeController {
  static constexpr uint8_t kPaletteIndex = 0x00;  // 00h-0Fh: the 16 palette registers
  static constexpr uint8_t kModeControlIndex = 0x10;

  // Palette (00h-0Fh): bits 0-5, the DAC entry a 4-bit colour shows as.
  static constexpr uint8_t kPaletteBits = 0x3F;
  // Attribute Mode Control (10h): bit 0 graphics (else text), bit 2 line-graphics
  // characters fill the 9th column, bit 3 attribute bit 7 blinks (else bright background),
  // bit 6 8-bit colour.
  static constexpr uint8_t kGraphics = 0x01;
  static constexpr uint8_t kLineGraphics = 0x04;
  static constexpr uint8_t kBlink = 0x08;
  static constexpr uint8_t kColour8Bit = 0x40;

  std::array<uint8_t, 16> palette{};
  uint8_t mode_control = 0;

  bool graphics() const { return (mode_control & kGraphics) != 0; }
};

// DAC: read index at port 0x3C7, write index at 0x3C8, data at 0x3C9. Data moves three
// components (red, green, blue) per entry, and the index steps to the next entry after the
// third.
struct Dac {
  static constexpr uint8_t kComponentBits = 0x3F;  // only the low six bits are kept

  std::array<Rgb6, 256> entries{};
  std::array<bool, 256> written{};  // entries the program wrote since the mode set
  uint8_t write_index = 0, read_index = 0;
  uint8_t write_component = 0, read_component = 0;
  Rgb6 pending{};  // components written so far; the entry changes with the third

  void set_write_index(uint8_t value) {
    write_index = value;
    write_component = 0;
  }
  void set_read_index(uint8_t value) {
    read_index = value;
    read_component = 0;
  }
  void write_data(uint8_t value) {
    const uint8_t v = value & kComponentBits;
    if (write_component == 0) pending.r = v;
    if (write_component == 1) pending.g = v;
    if (write_component == 2) {
      pending.b = v;
      written[write_index] = true;
      entries[write_index++] = pending;
    }
    write_component = uint8_t((write_component + 1) % 3);
  }
  uint8_t read_data() {
    const Rgb6& c = entries[read_index];
    const uint8_t v = read_component == 0 ? c.r : read_component == 1 ? c.g : c.b;
    if (++read_component == 3) {
      read_component = 0;
      ++read_index;
    }
    return v;
  }
};

}  // namespace pc
