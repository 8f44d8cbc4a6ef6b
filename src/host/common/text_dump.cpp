/*
 * Renders the text screen as plain text, mapping each character through code page 437 into UTF-8
 * and then writing the attribute bytes in hex.
 */
#include "host/common/text_dump.h"

#include "pc/cp437.h"

namespace host {

namespace {

// Writes one to three bytes, which covers code points below 0x10000.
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

std::string text_dump(const pc::TextScreen& screen) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string chars, attrs;
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int col = 0; col < pc::TextScreen::kColumns; ++col) {
      const size_t cell = size_t(row * pc::TextScreen::kColumns + col);
      append_utf8(chars, pc::kCp437[screen.characters[cell]]);
      const uint8_t a = screen.attributes[cell];
      // The high nibble comes first, so attribute 0x1F is written as "1f".
      attrs += kHex[a >> 4];
      attrs += kHex[a & 15];
    }
    chars += '\n';
    attrs += '\n';
  }
  return chars + "\n" + attrs;
}

}  // namespace host
