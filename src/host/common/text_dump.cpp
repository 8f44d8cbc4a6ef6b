#include "host/common/text_dump.h"

#include "pc/cp437.h"

namespace host {

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string text_dump(const pc::Vga& vga) {
  constexpr int kCols = 80, kRows = 25;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string chars, attrs;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const uint16_t cell = uint16_t((vga.latched_start() + row * kCols + col) & 0x3FFF);
      append_utf8(chars, pc::kCp437[vga.plane(0)[cell]]);
      const uint8_t a = vga.plane(1)[cell];
      attrs += kHex[a >> 4];
      attrs += kHex[a & 15];
    }
    chars += '\n';
    attrs += '\n';
  }
  return chars + "\n" + attrs;
}

}  // namespace host
