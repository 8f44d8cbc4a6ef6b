// The VGA adapter as the program drives it: four 64 KB planes, the sequencer's map mask,
// the graphics controller's read map and mode, the DAC, the attribute palette, and the CRTC
// registers for display start and cursor. Memory is reached through the 0xA000 window
// (planar or chain-4) and the 0xB800 text window (odd/even over planes 0 and 1).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct Rgb6 {  // one DAC entry, each component 0..63
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

class Vga {
 public:
  static constexpr int kPlaneSize = 0x10000;
  using Plane = std::array<uint8_t, kPlaneSize>;

  // Port I/O. Unknown ports read 0xFF and ignore writes, as an empty bus does.
  void out(uint16_t port, uint8_t value);
  uint8_t in(uint16_t port);

  // CPU access through the 0xA000 window (offset wraps at 64 KB like a real segment).
  uint8_t read_a000(uint16_t offset) const;
  void write_a000(uint16_t offset, uint8_t value);
  // CPU access through the 0xB800 text window: even bytes are characters (plane 0),
  // odd bytes attributes (plane 1); the window is 32 KB and repeats above that.
  uint8_t read_b800(uint16_t offset) const;
  void write_b800(uint16_t offset, uint8_t value);

  // State as the BIOS mode set leaves it (memory cleared, default palettes, start 0).
  void set_mode(uint8_t mode);
  uint8_t mode() const { return mode_; }
  bool text_mode() const { return mode_ == 0x03; }

  // Copy the CRTC start address into the latch the display uses; done at each retrace.
  void latch_display_start() { latched_start_ = crtc_start(); }
  uint16_t latched_start() const { return latched_start_; }
  uint16_t crtc_start() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
  uint16_t cursor_location() const { return uint16_t(crtc_[0x0E] << 8 | crtc_[0x0F]); }
  void set_cursor_location(uint16_t cell);
  uint8_t cursor_start_line() const { return crtc_[0x0A] & 0x1F; }
  uint8_t cursor_end_line() const { return crtc_[0x0B] & 0x1F; }
  bool cursor_disabled() const { return (crtc_[0x0A] & 0x20) != 0; }

  const Plane& plane(int p) const { return planes_[p]; }
  Plane& plane(int p) { return planes_[p]; }
  const Rgb6& dac(int index) const { return dac_[index]; }
  void set_dac(int index, Rgb6 c) { dac_[index] = c; }
  uint8_t attribute_palette(int index) const { return attr_palette_[index]; }
  uint8_t map_mask() const { return seq_[2] & 0x0F; }
  uint8_t read_map() const { return gc_[4] & 0x03; }

 private:
  bool chain4() const { return (seq_[4] & 0x08) != 0; }

  std::array<Plane, 4> planes_{};
  std::array<Rgb6, 256> dac_{};
  std::array<uint8_t, 16> attr_palette_{};
  std::array<uint8_t, 8> seq_{};
  std::array<uint8_t, 16> gc_{};
  std::array<uint8_t, 32> crtc_{};
  uint8_t seq_index_ = 0, gc_index_ = 0, crtc_index_ = 0;
  uint8_t dac_write_index_ = 0, dac_read_index_ = 0, dac_component_ = 0, dac_read_component_ = 0;
  Rgb6 dac_pending_{};
  uint8_t mode_ = 0x03;
  uint16_t latched_start_ = 0;
};

// The BIOS's default colours for a mode: the 16 attribute palette entries and the DAC.
std::array<uint8_t, 16> default_attribute_palette(uint8_t mode);
std::array<Rgb6, 256> default_dac(uint8_t mode);

}  // namespace pc
