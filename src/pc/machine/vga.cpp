/*
 * Resets every register block and all four planes to what a BIOS mode set leaves for the given
 * mode.
 */
#include "pc/machine/vga.h"

namespace pc {

namespace {

// Every mode set enables all four planes for writing and every bit of a byte.
constexpr uint8_t kAllPlanes = 0x0F, kAllBits = 0xFF;
constexpr uint8_t kBlankChar = 0x20, kLightGreyOnBlack = 0x07;

}  // namespace

void Vga::set_mode(const VideoMode& mode) {
  mode_ = &mode;
  // Planes are cleared before the text fill below, so text modes end with blanks in light grey and
  // graphics modes with zeros.
  for (auto& p : planes_) p.fill(0);
  sequencer_ = Sequencer{};
  sequencer_.reg[Sequencer::kMapMask] = kAllPlanes;
  sequencer_.reg[Sequencer::kMemoryMode] = mode.memory_mode;
  graphics_ = GraphicsController{};
  graphics_.reg[GraphicsController::kGraphicsMode] = mode.graphics_mode;
  graphics_.reg[GraphicsController::kMiscellaneous] = mode.miscellaneous;
  graphics_.reg[GraphicsController::kBitMask] = kAllBits;
  crtc_ = Crtc{};
  crtc_.reg[Crtc::kMaximumScanLine] = mode.maximum_scan_line;
  crtc_.reg[Crtc::kCursorStart] = mode.cursor_start;
  crtc_.reg[Crtc::kCursorEnd] = mode.cursor_end;
  attribute_ = AttributeController{};
  attribute_.palette = default_attribute_palette(mode.palette);
  attribute_.mode_control = mode.mode_control;
  dac_ = Dac{};
  dac_.entries = default_dac(mode.palette);
  // Must come after the attribute controller load, because text_mode reads its mode control byte.
  if (text_mode()) {
    planes_[0].fill(kBlankChar);
    planes_[1].fill(kLightGreyOnBlack);
  }
  latched_start_ = 0;
}

}  // namespace pc
