// The CPU's view of the machine for the program's own code: port I/O and memory through
// segment:offset, as a DOS program of the time wrote it. Each is a step into the one
// machine, inline: the program's every byte to video memory passes here.
#pragma once

#include <cstdint>

#include "pc/machine/machine.h"

inline void outp(uint16_t port, uint8_t value) {
  pc::machine().out(port, value);
}
// A word to a port pair: the low byte to port, the high byte to port + 1.
inline void outpw(uint16_t port, uint16_t value) {
  outp(port, uint8_t(value));
  outp(uint16_t(port + 1), uint8_t(value >> 8));
}
inline uint8_t inp(uint16_t port) {
  return pc::machine().in(port);
}

inline uint8_t peekb(uint16_t segment, uint16_t offset) {
  return pc::machine().peek(segment, offset);
}
inline void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  pc::machine().poke(segment, offset, value);
}
// Words are little-endian; the second byte's offset wraps within the segment.
inline uint16_t peekw(uint16_t segment, uint16_t offset) {
  return uint16_t(peekb(segment, offset) | peekb(segment, uint16_t(offset + 1)) << 8);
}
inline void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
  pokeb(segment, offset, uint8_t(value));
  pokeb(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}
