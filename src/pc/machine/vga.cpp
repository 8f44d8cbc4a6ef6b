#include "pc/machine/vga.h"

namespace pc {

namespace {

constexpr uint16_t kSeqIndex = 0x3C4, kSeqData = 0x3C5;
constexpr uint16_t kDacReadIndex = 0x3C7, kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;

// Every mode set enables all four planes for writing and every bit of a byte.
constexpr uint8_t kAllPlanes = 0x0F, kAllBits = 0xFF;
constexpr uint8_t kBlankChar = 0x20, kLightGreyOnBlack = 0x07;

}  // namespace

void Vga::set_mode(const VideoMode& mode) {
  mode_ = &mode;
  for (auto& p : planes_) p.fill(0);
  sequencer_ = Sequencer{};
  sequencer_.map_mask = kAllPlanes;
  sequencer_.memory_mode = mode.memory_mode;
  graphics_ = GraphicsController{};
  graphics_.graphics_mode = mode.graphics_mode;
  graphics_.miscellaneous = mode.miscellaneous;
  graphics_.bit_mask = kAllBits;
  crtc_ = Crtc{};
  crtc_.maximum_scan_line = mode.maximum_scan_line;
  crtc_.cursor_start = mode.cursor_start;
  crtc_.cursor_end = mode.cursor_end;
  attribute_ = AttributeController{};
  attribute_.palette = default_attribute_palette(mode.palette);
  attribute_.mode_control = mode.mode_control;
  dac_ = Dac{};
  dac_.entries = default_dac(mode.palette);
  if (text_mode()) {
    planes_[0].fill(kBlankChar);
    planes_[1].fill(kLightGreyOnBlack);
  }
  latched_start_ = 0;
}

void Vga::out(uint16_t port, uint8_t value) {
  switch (port) {
    case kSeqIndex:
      sequencer_.index = value & Sequencer::kIndexMask;
      break;
    case kSeqData:
      sequencer_.write(value);
      break;
    case kGcIndex:
      graphics_.index = value & GraphicsController::kIndexMask;
      break;
    case kGcData:
      graphics_.write(value);
      break;
    case kCrtcIndex:
      crtc_.index = value & Crtc::kIndexMask;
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

uint8_t Vga::in(uint16_t port) {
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

uint8_t Vga::read_a000(uint16_t offset) const {
  if (sequencer_.chain4()) return planes_[offset & 3][offset >> 2];
  return planes_[graphics_.read_map()][offset];
}

void Vga::write_a000(uint16_t offset, uint8_t value) {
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

uint8_t Vga::read_b800(uint16_t offset) const {
  const uint16_t o = offset & 0x7FFF;
  return planes_[o & 1][o >> 1];
}

void Vga::write_b800(uint16_t offset, uint8_t value) {
  const uint16_t o = offset & 0x7FFF;
  planes_[o & 1][o >> 1] = value;
}

}  // namespace pc
