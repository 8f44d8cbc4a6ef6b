// The BIOS data area at segment 0x40, its first 256 bytes: where the BIOS records the video
// state and the cursor. pc/bios.h names the offsets the program and the BIOS share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

class BiosDataArea {
 public:
  static constexpr size_t kSize = 256;

  // Bytes past the modelled area read 0 and ignore writes.
  uint8_t byte(uint16_t offset) const { return offset < kSize ? bytes_[offset] : 0; }
  void set_byte(uint16_t offset, uint8_t value) {
    if (offset < kSize) bytes_[offset] = value;
  }
  // Words are little-endian.
  uint16_t word(uint16_t offset) const {
    return uint16_t(byte(offset) | byte(uint16_t(offset + 1)) << 8);
  }
  void set_word(uint16_t offset, uint16_t value) {
    set_byte(offset, uint8_t(value));
    set_byte(uint16_t(offset + 1), uint8_t(value >> 8));
  }
  void clear() { bytes_.fill(0); }

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace pc
