#include "display/uncrunch.h"

#include "pc/io.h"

namespace {
constexpr uint16_t kTextSegment = 0xB800;
constexpr uint32_t kTextBufferBytes = 0x8000;  // the 32 KB of the text window
}  // namespace

void UNCRUNCH(const uint8_t* Addr1, uint16_t Addr2, int16_t BlkLen) {
  if (BlkLen == 0) return;
  uint8_t attribute = 0;
  uint32_t line_start = Addr2, at = Addr2;
  // Whatever the data says, nothing is written past the text buffer and nothing is read
  // past the data: a code cut off by the length reads zeros for its missing bytes.
  auto put = [&](uint8_t ch) {
    if (at + 1 < kTextBufferBytes) {
      pokeb(kTextSegment, uint16_t(at), ch);
      pokeb(kTextSegment, uint16_t(at + 1), attribute);
    }
    at += 2;
  };
  // The count is tested after each code, so a negative length still decodes the first one.
  int read = 0;
  auto next = [&]() -> uint8_t {
    const int i = read++;
    return i < BlkLen || i == 0 ? Addr1[i] : 0;
  };
  do {
    const uint8_t code = next();
    if (code <= 15) {
      attribute = uint8_t((attribute & 0xF0) | code);
    } else if (code <= 23) {
      attribute = uint8_t((attribute & 0x8F) | ((code - 16) << 4));
    } else if (code == 24) {
      line_start += 160;
      at = line_start;
    } else if (code == 25) {
      const int count = next() + 1;
      for (int k = 0; k < count; ++k) put(' ');
    } else if (code == 26) {
      const int count = next() + 1;
      const uint8_t ch = next();
      for (int k = 0; k < count; ++k) put(ch);
    } else if (code == 27) {
      attribute ^= 0x80;
    } else if (code >= 32) {
      put(code);
    }
  } while (read < BlkLen);
}
