// A recording stand-in for the card's driver: every Ultra... call appends one line to a trace,
// voice calls starting with the voice ("v2 SetFrequency 8363"). Voices come from a small pool,
// the timer-1 handler is only kept (tests run it with run_timer1()), and sample memory is a
// tiny bump allocator over bytes that peek and poke reach.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ultrasound/ultradrv.h"

namespace fake_driver {

// Back to a fresh driver: empty trace, `free_voices` voices to hand out (numbers 0 and up),
// no handler (the given one, if any), `dram_bytes` of sample memory.
void reset(int free_voices = 14, PFV handler = nullptr, uint32_t dram_bytes = 1 << 16);

// The lines recorded since the last take, cleared.
std::vector<std::string> take();

// The handler installed now, and one call of it as the timer would make.
PFV handler();
void run_timer1();
bool timer1_running();

// Blocks handed out and not yet freed.
int blocks_in_use();

}  // namespace fake_driver
