// Where the picture goes in the window, free of SDL so it can be checked alone.
#pragma once

#include <cstdint>

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in an output of width x height: every mode filled the
// same 4:3 monitor, whatever its pixel count.
constexpr Rect fit_4_3(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (int64_t(width) * 3 > int64_t(height) * 4) {
    const int w = int((int64_t(height) * 4 + 1) / 3);
    return {(width - w) / 2, 0, w, height};
  }
  const int h = int((int64_t(width) * 3 + 2) / 4);
  return {0, (height - h) / 2, width, h};
}

}  // namespace host
