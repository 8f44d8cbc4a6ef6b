// A fresh machine in text mode with every cell of the text page marked, so that a test
// reading the page back tells the cells a drawing wrote from those it left alone (a blank
// included).
#pragma once

#include <cstdint>

#include "display/kernel.h"
#include "pc/io.h"
#include "pc/machine/machine.h"

namespace korb_test {

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint32_t kTextWindow = 0x8000;  // the text window: 32 KB, 16384 cells
constexpr uint8_t kMarkChar = 0xFA, kMarkAttr = 0x5A;

// Resets the machine, sets text mode 3 and marks the first `bytes` bytes of the text page.
inline void mark_text_page(uint32_t bytes = kTextWindow) {
  pc::machine().reset(pc::MachineConfig{});
  setta_grx(3);
  for (uint32_t o = 0; o < bytes; o += 2) {
    pokeb(kTextSegment, uint16_t(o), kMarkChar);
    pokeb(kTextSegment, uint16_t(o + 1), kMarkAttr);
  }
}

}  // namespace korb_test
