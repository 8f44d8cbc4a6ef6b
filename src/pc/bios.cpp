// Software interrupts into the machine's BIOS.
#include "pc/bios.h"

#include <string_view>

#include "pc/machine/machine.h"

// Vectors and functions not handled here leave the registers as they were.
void Intr(uint8_t vector, Registers& regs) {
  auto& bios = pc::machine().bios;
  const uint8_t ah = uint8_t(regs.ax >> 8);
  if (vector == 0x10) {
    if (ah == 0x00) bios.set_video_mode(uint8_t(regs.ax & 0x7F));
    // AH=0x0F answers columns in AH and mode in AL: 80 columns in mode 3 give 0x5003.
    if (ah == 0x0F) regs.ax = uint16_t(bios.columns() << 8 | bios.video_mode());
    if (ah == 0x13 && regs.es_bp != nullptr)
      bios.write_string(uint8_t(regs.bx), uint8_t(regs.dx >> 8), uint8_t(regs.dx),
                        std::string_view(static_cast<const char*>(regs.es_bp), regs.cx));
  } else if (vector == 0x16) {
    if (ah == 0x01) {
      if (bios.key_waiting()) {
        regs.ax = bios.peek_key();
        // A clear zero flag signals a waiting key, and AX shows it without taking it from the
        // buffer.
        regs.flags &= uint16_t(~kZeroFlag);
      } else {
        regs.flags |= kZeroFlag;
      }
    } else if (ah == 0x00 && bios.key_waiting()) {
      regs.ax = bios.read_key();
    }
  }
}
