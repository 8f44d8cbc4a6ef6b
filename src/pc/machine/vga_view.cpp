/*
 * Builds an inspect::VgaView copy: mode facts from the current VideoMode, the display start
 * latched at retrace rather than the live CRTC value, a named list of selected registers, and DAC
 * swatches each marked with whether the program wrote that entry since the mode set.
 */
#include "pc/machine/vga.h"

namespace pc {

namespace {

// Used as the index into kBlockNames, so the two must stay in the same order.
enum Block { kSequencer, kGraphics, kCrtc, kAttribute };
constexpr const char* kBlockNames[] = {"Sequencer", "Graphics Controller", "CRT Controller",
                                       "Attribute Controller"};

struct Named {
  Block block;
  uint8_t index;
  const char* name;
};

// The registers the scenes write (map mask, graphics mode, start address) and those that a
// mode set loads and the scenes' drawing depends on.
constexpr Named kNamed[] = {
    {kSequencer, Sequencer::kMapMask, "Map Mask"},
    {kSequencer, Sequencer::kMemoryMode, "Memory Mode"},
    {kGraphics, GraphicsController::kReadMapSelect, "Read Map Select"},
    {kGraphics, GraphicsController::kGraphicsMode, "Graphics Mode"},
    {kGraphics, GraphicsController::kMiscellaneous, "Miscellaneous"},
    {kGraphics, GraphicsController::kBitMask, "Bit Mask"},
    {kCrtc, Crtc::kMaximumScanLine, "Maximum Scan Line"},
    {kCrtc, Crtc::kStartAddressHigh, "Start Address High"},
    {kCrtc, Crtc::kStartAddressLow, "Start Address Low"},
    {kCrtc, Crtc::kCursorLocationHigh, "Cursor Location High"},
    {kCrtc, Crtc::kCursorLocationLow, "Cursor Location Low"},
    {kAttribute, AttributeController::kModeControlIndex, "Attribute Mode Control"},
};

}  // namespace

inspect::VgaView Vga::view() const {
  inspect::VgaView v;
  v.mode = mode_->number;
  v.width = mode_->width;
  v.height = mode_->height;
  // Text is checked first; in graphics, chain-4 memory means the 256-colour view, otherwise planar
  // 16-colour.
  v.kind = text_mode()           ? inspect::ScreenKind::text
           : sequencer_.chain4() ? inspect::ScreenKind::colour256
                                 : inspect::ScreenKind::planar16;
  v.refresh_hz = mode_->refresh_hz;
  v.display_start = latched_start_;
  for (const Named& n : kNamed) {
    // The attribute controller has no register file, so its row always reports mode_control and
    // the listed index serves only as a label.
    const uint8_t value = n.block == kSequencer  ? sequencer_.reg[n.index]
                          : n.block == kGraphics ? graphics_.reg[n.index]
                          : n.block == kCrtc     ? crtc_.reg[n.index]
                                                 : attribute_.mode_control;
    v.registers.push_back({kBlockNames[n.block], n.name, n.index, value});
  }
  const auto swatch = [&](int entry) {
    const Rgb6& c = dac_.entries[size_t(entry)];
    return inspect::Swatch{uint8_t(entry), c.r, c.g, c.b, dac_.written[size_t(entry)]};
  };
  if (v.kind == inspect::ScreenKind::colour256) {
    for (int i = 0; i < 256; ++i) v.palette.push_back(swatch(i));
  } else {
    // Outside 256-colour mode a colour shows through its attribute palette register, so the
    // swatches are the DAC entries those registers pick; e.g. in the EGA layout colour 9 shows
    // entry 0x39.
    for (int i = 0; i < 16; ++i)
      v.palette.push_back(
          swatch(attribute_.palette[size_t(i)] & AttributeController::kPaletteBits));
  }
  // Counts all 256 written flags, whichever swatches were listed above.
  for (const bool w : dac_.written) v.dac_written += w ? 1 : 0;
  return v;
}

}  // namespace pc
