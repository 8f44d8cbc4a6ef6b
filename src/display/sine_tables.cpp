#include "display/sine_tables.h"

#include <cmath>

std::array<int16_t, gradi + 1> seno{};
std::array<int16_t, gradi + 1> coseno{};

void SAVESIN(int16_t a, int16_t b) {
  for (int k = 0; k <= gradi; ++k) {
    const double t = k / 100.0;
    // A conversion to an integer truncates toward zero.
    seno[k] = static_cast<int16_t>(a * std::sin(t));
    coseno[k] = static_cast<int16_t>(b * std::cos(t));
  }
}
