// The program-facing calls, each a thin step into the one machine.
#include "pc/bios.h"
#include "pc/crt.h"
#include "pc/dos.h"
#include "pc/io.h"
#include "pc/machine/machine.h"

using pc::machine;

void outp(uint16_t port, uint8_t value) {
  machine().out(port, value);
}

// The low byte goes to port, then the high byte to port + 1; outpw(0x3C4, 0x0902) writes 02h to
// 3C4h, then 09h to 3C5h.
void outpw(uint16_t port, uint16_t value) {
  machine().out(port, uint8_t(value));
  machine().out(uint16_t(port + 1), uint8_t(value >> 8));
}

uint8_t inp(uint16_t port) {
  return machine().in(port);
}

uint8_t peekb(uint16_t segment, uint16_t offset) {
  return machine().peek(segment, offset);
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  machine().poke(segment, offset, value);
}

// The byte at offset is the low half; offset + 1 wraps in 16 bits, so offset 0xFFFF takes its high
// byte from offset 0.
uint16_t peekw(uint16_t segment, uint16_t offset) {
  return uint16_t(peekb(segment, offset) | peekb(segment, uint16_t(offset + 1)) << 8);
}

void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
  pokeb(segment, offset, uint8_t(value));
  pokeb(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}

// Serves INT 10h functions 00h, 0Fh and 13h and INT 16h functions 00h and 01h; any other call
// leaves regs as they were.
void Intr(uint8_t vector, Registers& regs) {
  auto& m = machine();
  const uint8_t ah = uint8_t(regs.ax >> 8);
  if (vector == 0x10) {
    // The mask drops bit 7 of AL.
    if (ah == 0x00) m.set_video_mode(uint8_t(regs.ax & 0x7F));
    // AH gets the column count and AL the mode number; BX is left alone.
    if (ah == 0x0F) regs.ax = uint16_t(m.bios_word(kColumns) << 8 | m.bios_data[kVideoMode]);
    // CX counts the bytes at es_bp; BL, DH and DL are passed on in that order.
    if (ah == 0x13 && regs.es_bp != nullptr)
      m.write_string(uint8_t(regs.bx), uint8_t(regs.dx >> 8), uint8_t(regs.dx),
                     std::string_view(static_cast<const char*>(regs.es_bp), regs.cx));
  } else if (vector == 0x16) {
    // Only peeks: the key stays in the buffer, and ZF clear means one is waiting.
    if (ah == 0x01) {
      if (m.key_waiting()) {
        regs.ax = m.key_buffer.front();
        regs.flags &= uint16_t(~kZeroFlag);
      } else {
        regs.flags |= kZeroFlag;
      }
    } else if (ah == 0x00 && m.key_waiting()) {
      regs.ax = m.key_buffer.front();
      m.key_buffer.pop_front();
    }
  }
}

std::string ParamStr(int n) {
  const auto& cfg = machine().config();
  if (n == 0) return cfg.program_name;
  // Arguments are counted from 1; a negative n or one past the count gives an empty string.
  if (n < 0 || n > static_cast<int>(cfg.arguments.size())) return {};
  return cfg.arguments[size_t(n - 1)];
}

int ParamCount() {
  return static_cast<int>(machine().config().arguments.size());
}

void Halt(int code) {
  machine().halt(code);
}

PFV& ExitProc() {
  return machine().exit_proc;
}

void Write(std::string_view text) {
  machine().write_stdout(text);
}

void WriteLn(std::string_view text) {
  machine().write_stdout(text);
  machine().write_stdout("\r\n");
}

void Delay(uint16_t ms) {
  machine().delay(ms);
}

void Randomize() {
  // The time of day in milliseconds, as the clock reads it.
  machine().rand_seed = static_cast<uint32_t>(machine().clock.now() / 1'000'000);
}

uint16_t Random(uint16_t n) {
  // The run-time's linear congruential generator; the result is the high half of seed * n.
  auto& seed = machine().rand_seed;
  // The product wraps modulo 2^32.
  seed = seed * 134775813u + 1u;
  // The result stays below n: seed 0x80000000 with n = 10 gives 5, and n = 0 gives 0.
  return static_cast<uint16_t>((uint64_t(seed) * n) >> 32);
}

bool Test8087() {
  return machine().config().has_fpu;
}

// Takes 1-based coordinates; the console counts from 0.
void GotoXY(int column, int row) {
  machine().console_goto(column - 1, row - 1);
}
int WhereX() {
  return machine().cursor_column() + 1;
}
int WhereY() {
  return machine().cursor_row() + 1;
}
void ClrEol() {
  machine().console_clear_to_eol();
}
void SetTextAttr(uint8_t attribute) {
  machine().text_attr = attribute;
}
uint8_t TextAttr() {
  return machine().text_attr;
}
