// Scaled sine and cosine tables, one entry per hundredth of a radian. Each scene fills them
// once at its start with its own amplitudes and then only indexes them.
#pragma once

#include <array>
#include <cstdint>

constexpr int gradi = 628;  // last index; angles wrap with this number

extern std::array<int16_t, gradi + 1> seno;
extern std::array<int16_t, gradi + 1> coseno;

// seno[k] := trunc(a * sin(k / 100)), coseno[k] := trunc(b * cos(k / 100)), k = 0..628.
void SAVESIN(int16_t a, int16_t b);
