// The VGA adapter as the program drives it: four 64 KB planes and the register blocks
// (sequencer, graphics controller, CRTC, attribute controller, DAC). Memory is reached
// through the 0xA000 window (planar or chain-4) and the 0xB800 text window (odd/even over
// planes 0 and 1).
#pragma once

#include <array>
#include <cstdint>

#include "inspect/view.h"
#include "pc/machine/palettes.h"
#include "pc/machine/vga_registers.h"
#include "pc/machine/video_modes.h"

namespace pc {

class Vga {
 public:
  static constexpr int kPlaneSize = 0x10000;
  using Plane = std::array<uint8_t, kPlaneSize>;

  Vga() { set_mode(kTextMode); }

  // Port I/O. Unknown ports read 0xFF and ignore writes, as an empty bus does. Inline, like
  // the memory accesses below: the program's every port and video memory access is one.
  void out(uint16_t port, uint8_t value) {
    switch (port) {
      case kSeqIndex:
        sequencer_.select(value);
        break;
      case kSeqData:
        sequencer_.write(value);
        break;
      case kGcIndex:
        graphics_.select(value);
        break;
      case kGcData:
        graphics_.write(value);
        break;
      case kCrtcIndex:
        crtc_.select(value);
        break;
      case kCrtcData:
        crtc_.write(value);
        break;
      case kDacReadIndex:
        dac_.set_read_index(value);
        break;
      case kDacWriteIndex:
        dac_.set_write_index(value);
        break;
      case kDacData:
        dac_.write_data(value);
        break;
      default:
        break;
    }
  }
  uint8_t in(uint16_t port) {
    switch (port) {
      case kSeqData:
        return sequencer_.read();
      case kGcData:
        return graphics_.read();
      case kCrtcData:
        return crtc_.read();
      case kDacWriteIndex:
        return dac_.write_index;
      case kDacData:
        return dac_.read_data();
      default:
        return 0xFF;
    }
  }

  // CPU access through the 0xA000 window (offset wraps at 64 KB like a real segment).
  uint8_t read_a000(uint16_t offset) const {
    if (sequencer_.chain4()) return planes_[offset & 3][offset >> 2];
    return planes_[graphics_.read_map()][offset];
  }
  void write_a000(uint16_t offset, uint8_t value) {
    if (sequencer_.chain4()) {
      planes_[offset & 3][offset >> 2] = value;
      return;
    }
    // Write mode 0 with set/reset off and all bits enabled: the byte goes unchanged into
    // every plane that the map mask enables. That is the only write path the program uses.
    const uint8_t mask = sequencer_.planes_enabled();
    for (int p = 0; p < 4; ++p)
      if (mask & (1 << p)) planes_[p][offset] = value;
  }
  // CPU access through the 0xB800 text window: even bytes are characters (plane 0),
  // odd bytes attributes (plane 1); the window is 32 KB and repeats above that.
  uint8_t read_b800(uint16_t offset) const {
    const uint16_t o = offset & 0x7FFF;
    return planes_[o & 1][o >> 1];
  }
  void write_b800(uint16_t offset, uint8_t value) {
    const uint16_t o = offset & 0x7FFF;
    planes_[o & 1][o >> 1] = value;
  }

  // The state a BIOS mode set leaves: memory cleared (text: blanks in light grey), the
  // mode's registers and default colours, display start 0.
  void set_mode(const VideoMode& mode);
  const VideoMode& video_mode() const { return *mode_; }
  uint8_t mode() const { return mode_->number; }
  bool text_mode() const { return !attribute_.graphics(); }

  // Copy the CRTC start address into the latch the display uses; done at each retrace.
  void latch_display_start() { latched_start_ = crtc_.start_address(); }
  uint16_t latched_start() const { return latched_start_; }
  uint16_t cursor_location() const { return crtc_.cursor_location(); }
  void set_cursor_location(uint16_t cell) { crtc_.set_cursor_location(cell); }

  const Plane& plane(int p) const { return planes_[p]; }
  Plane& plane(int p) { return planes_[p]; }
  const Rgb6& dac(int index) const { return dac_.entries[index]; }
  uint8_t attribute_palette(int index) const { return attribute_.palette[index]; }

  const Sequencer& sequencer() const { return sequencer_; }
  const GraphicsController& graphics() const { return graphics_; }
  const Crtc& crtc() const { return crtc_; }
  const AttributeController& attribute() const { return attribute_; }

  // The mode, the registers the program and the mode sets change, the colours: a copy.
  inspect::VgaView view() const;

 private:
  static constexpr uint16_t kSeqIndex = 0x3C4, kSeqData = 0x3C5;
  static constexpr uint16_t kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
  static constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
  static constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;

  std::array<Plane, 4> planes_{};
  const VideoMode* mode_ = &kTextMode;
  Sequencer sequencer_;
  GraphicsController graphics_;
  Crtc crtc_;
  AttributeController attribute_;
  Dac dac_;
  uint16_t latched_start_ = 0;
};

}  // namespace pc
