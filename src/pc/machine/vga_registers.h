// The VGA's register blocks as the program and the BIOS use them: each register by its
// index, with the bits that matter here. Writes through a block's data port go to the
// register its index selects; registers not named here keep what is written and read it
// back, so nothing the program sets is lost.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine/palettes.h"

namespace pc {

// Sequencer: index at port 0x3C4, data at 0x3C5.
struct Sequencer {
  static constexpr uint8_t kIndexMask = 0x07;
  static constexpr uint8_t kMapMaskIndex = 0x02;
  static constexpr uint8_t kMemoryModeIndex = 0x04;

  // Map Mask (02h): bits 0-3 let CPU writes reach planes 0-3.
  static constexpr uint8_t kPlaneBits = 0x0F;
  // Memory Mode (04h): bit 1 memory above 64 KB, bit 2 odd/even addressing off, bit 3
  // chain-4 (the two low address bits choose the plane).
  static constexpr uint8_t kExtendedMemory = 0x02;
  static constexpr uint8_t kOddEvenOff = 0x04;
  static constexpr uint8_t kChain4 = 0x08;

  uint8_t index = 0;
  uint8_t map_mask = 0;
  uint8_t memory_mode = 0;

  uint8_t planes_enabled() const { return map_mask & kPlaneBits; }
  bool chain4() const { return (memory_mode & kChain4) != 0; }

  void write(uint8_t value) { *reg(*this, index) = value; }
  uint8_t read() const { return *reg(*this, index); }

  std::array<uint8_t, kIndexMask + 1> others{};

 private:
  template <class Self>
  static auto reg(Self& self, uint8_t i) -> decltype(&self.map_mask) {
    switch (i) {
      case kMapMaskIndex:
        return &self.map_mask;
      case kMemoryModeIndex:
        return &self.memory_mode;
      default:
        return &self.others[i];
    }
  }
};

// Graphics controller: index at port 0x3CE, data at 0x3CF.
struct GraphicsController {
  static constexpr uint8_t kIndexMask = 0x0F;
  static constexpr uint8_t kReadMapSelectIndex = 0x04;
  static constexpr uint8_t kGraphicsModeIndex = 0x05;
  static constexpr uint8_t kMiscellaneousIndex = 0x06;
  static constexpr uint8_t kBitMaskIndex = 0x08;

  // Read Map Select (04h): bits 0-1, the plane CPU reads come from.
  static constexpr uint8_t kReadMapBits = 0x03;
  // Graphics Mode (05h): bits 0-1 write mode, bit 3 read mode, bit 4 odd/even, bit 6
  // 256-colour shifting.
  static constexpr uint8_t kWriteModeBits = 0x03;
  static constexpr uint8_t kReadMode = 0x08;
  static constexpr uint8_t kOddEven = 0x10;
  static constexpr uint8_t kShift256 = 0x40;
  // Miscellaneous (06h): bit 0 graphics (no character generator), bit 1 odd/even chaining,
  // bits 2-3 the memory window (01: A000 64 KB, 11: B800 32 KB).
  static constexpr uint8_t kGraphics = 0x01;
  static constexpr uint8_t kChainOddEven = 0x02;
  static constexpr uint8_t kWindowA000 = 0x04;
  static constexpr uint8_t kWindowB800 = 0x0C;

  uint8_t index = 0;
  uint8_t read_map_select = 0;
  uint8_t graphics_mode = 0;
  uint8_t miscellaneous = 0;
  // Bit Mask (08h): the bits of each byte that write modes 0 and 2 change.
  uint8_t bit_mask = 0;

  uint8_t read_map() const { return read_map_select & kReadMapBits; }
  uint8_t write_mode() const { return graphics_mode & kWriteModeBits; }

  void write(uint8_t value) { *reg(*this, index) = value; }
  uint8_t read() const { return *reg(*this, index); }

  std::array<uint8_t, kIndexMask + 1> others{};

 private:
  template <class Self>
  static auto reg(Self& self, uint8_t i) -> decltype(&self.bit_mask) {
    switch (i) {
      case kReadMapSelectIndex:
        return &self.read_map_select;
      case kGraphicsModeIndex:
        return &self.graphics_mode;
      case kMiscellaneousIndex:
        return &self.miscellaneous;
      case kBitMaskIndex:
        return &self.bit_mask;
      default:
        return &self.others[i];
    }
  }
};

// CRT controller: index at the port in BIOS data word kCrtcPort (0x3D4), data one above.
struct Crtc {
  static constexpr uint8_t kIndexMask = 0x1F;
  static constexpr uint8_t kMaximumScanLineIndex = 0x09;
  static constexpr uint8_t kCursorStartIndex = 0x0A;
  static constexpr uint8_t kCursorEndIndex = 0x0B;
  static constexpr uint8_t kStartAddressHighIndex = 0x0C;
  static constexpr uint8_t kStartAddressLowIndex = 0x0D;
  static constexpr uint8_t kCursorLocationHighIndex = 0x0E;
  static constexpr uint8_t kCursorLocationLowIndex = 0x0F;

  // Maximum Scan Line (09h): bits 0-4 scan lines per character row less one, bit 7 each
  // line shown twice.
  static constexpr uint8_t kScanLineBits = 0x1F;
  static constexpr uint8_t kDoubleScan = 0x80;
  // Cursor Start (0Ah): bits 0-4 the cursor's first scan line in its cell, bit 5 cursor off.
  // Cursor End (0Bh): bits 0-4 its last scan line.
  static constexpr uint8_t kCursorLineBits = 0x1F;
  static constexpr uint8_t kCursorDisable = 0x20;

  uint8_t index = 0;
  uint8_t maximum_scan_line = 0;
  uint8_t cursor_start = 0;
  uint8_t cursor_end = 0;
  // Start Address (0Ch high, 0Dh low): the memory address of the screen's first byte
  // (text: its first cell).
  uint8_t start_address_high = 0;
  uint8_t start_address_low = 0;
  // Cursor Location (0Eh high, 0Fh low): the cell the text cursor is drawn in.
  uint8_t cursor_location_high = 0;
  uint8_t cursor_location_low = 0;

  uint16_t start_address() const { return uint16_t(start_address_high << 8 | start_address_low); }
  uint16_t cursor_location() const {
    return uint16_t(cursor_location_high << 8 | cursor_location_low);
  }
  void set_cursor_location(uint16_t cell) {
    cursor_location_high = uint8_t(cell >> 8);
    cursor_location_low = uint8_t(cell);
  }
  uint8_t cursor_first_line() const { return cursor_start & kCursorLineBits; }
  uint8_t cursor_last_line() const { return cursor_end & kCursorLineBits; }
  bool cursor_disabled() const { return (cursor_start & kCursorDisable) != 0; }

  void write(uint8_t value) { *reg(*this, index) = value; }
  uint8_t read() const { return *reg(*this, index); }

  std::array<uint8_t, kIndexMask + 1> others{};

 private:
  template <class Self>
  static auto reg(Self& self, uint8_t i) -> decltype(&self.cursor_start) {
    switch (i) {
      case kMaximumScanLineIndex:
        return &self.maximum_scan_line;
      case kCursorStartIndex:
        return &self.cursor_start;
      case kCursorEndIndex:
        return &self.cursor_end;
      case kStartAddressHighIndex:
        return &self.start_address_high;
      case kStartAddressLowIndex:
        return &self.start_address_low;
      case kCursorLocationHighIndex:
        return &self.cursor_location_high;
      case kCursorLocationLowIndex:
        return &self.cursor_location_low;
      default:
        return &self.others[i];
    }
  }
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
