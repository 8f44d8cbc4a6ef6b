// The window's audio level, free of SDL so it can be checked alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Scales samples to percent (0 to 100) of their amplitude; 100 leaves them as they are.
inline void apply_volume(int16_t* samples, size_t count, int percent) {
  if (percent >= 100) return;
  const int32_t level = percent < 0 ? 0 : percent;
  for (size_t i = 0; i < count; ++i) samples[i] = int16_t(samples[i] * level / 100);
}

}  // namespace host
