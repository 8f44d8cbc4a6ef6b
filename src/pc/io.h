// The CPU's view of the machine for the program's own code: port I/O and memory through
// segment:offset, as a DOS program of the time wrote it.
#pragma once

#include <cstdint>

void outp(uint16_t port, uint8_t value);
// A word to a port pair: the low byte to port, the high byte to port + 1.
void outpw(uint16_t port, uint16_t value);
uint8_t inp(uint16_t port);

uint8_t peekb(uint16_t segment, uint16_t offset);
void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
// Words are little-endian; the second byte's offset wraps within the segment.
uint16_t peekw(uint16_t segment, uint16_t offset);
void pokew(uint16_t segment, uint16_t offset, uint16_t value);
