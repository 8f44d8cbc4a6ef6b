// The CPU's port and memory accesses, each a step into the one machine.
#include "pc/io.h"

#include "pc/machine/machine.h"

using pc::machine;

void outp(uint16_t port, uint8_t value) {
  machine().out(port, value);
}

void outpw(uint16_t port, uint16_t value) {
  // These are two byte writes, so the machine sees two port accesses, the lower port first.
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

uint16_t peekw(uint16_t segment, uint16_t offset) {
  // uint16_t(offset + 1) wraps: offset 0xFFFF takes its high byte from offset 0 of the same
  // segment.
  return uint16_t(peekb(segment, offset) | peekb(segment, uint16_t(offset + 1)) << 8);
}

void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
  pokeb(segment, offset, uint8_t(value));
  // At offset 0xFFFF the high byte lands at offset 0.
  pokeb(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}
