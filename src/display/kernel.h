// The drawing kernel every scene shares: the raster tables that turn a pixel position into
// a byte and a bit, the page being drawn and the page shown, one-pixel set and test, the
// page flip, one palette write, the mode switch and the keyboard peek.
#pragma once

#include <array>
#include <cstdint>

// Byte offset of row y within a page; byte column of pixel x; pixel x of that byte's
// leftmost pixel. Each scene fills the entries it needs; all start at zero.
extern std::array<uint16_t, 481> prey;
extern std::array<uint16_t, 641> shift_xI;
extern std::array<uint16_t, 641> shift_xII;

extern uint16_t d_buffer_offset;  // page being drawn, added to every video address
extern uint8_t lowbyte, hibyte;   // display start that D_BUFFER sends

// Sets pixel (sx, sy) of the page being drawn in the planes the map mask enables.
void pixel(int16_t sx, int16_t sy);
// True when pixel (sx, sy) of the page being drawn is set in plane 0.
bool Rpixel(int16_t sx, int16_t sy);
// Gives the CRTC the display start hibyte:lowbyte; it takes effect at the next retrace.
void D_BUFFER();
// Sets DAC entry col to red r, green g, blue b (0..63).
void color(uint8_t col, uint8_t r, uint8_t g, uint8_t b);
// The BIOS video service with AX = val; the program only passes mode numbers.
void setta_grx(uint16_t val);
// True when a keystroke is waiting; the key stays in the buffer.
bool Keypressed();
