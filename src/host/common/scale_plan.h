// Where a 4:3 picture goes in an output of any size and how it is scaled there: the plan
// that the window and the recorder share.
#pragma once

#include <algorithm>
#include <cstdint>

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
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

// How a picture of one mode is scaled into an output. The picture fills the 4:3 rectangle
// (its pixels are as wide as the mode makes them, as on the monitor), scaled per axis by
// nearest neighbour to a whole multiple of its size, at or above the rectangle's size; a
// linear step then brings that to the rectangle's size where it is not a whole multiple
// itself (sharp-bilinear: each edge between two pixels blends at most one output pixel).
struct ScalePlan {
  Rect dest;                       // the 4:3 rectangle in the output
  int factor_x = 1, factor_y = 1;  // the whole multiples of the nearest-neighbour step
  bool smooth = false;             // the linear step is needed: dest is not factor x size

  Size prescaled(int width, int height) const { return {width * factor_x, height * factor_y}; }
};

// The plan for a picture that fills dest, whatever its shape.
constexpr ScalePlan plan_into(int width, int height, const Rect& dest) {
  ScalePlan plan;
  plan.dest = dest;
  if (width <= 0 || height <= 0 || plan.dest.w <= 0) return plan;
  plan.factor_x = std::max(1, (plan.dest.w + width - 1) / width);
  plan.factor_y = std::max(1, (plan.dest.h + height - 1) / height);
  plan.smooth = plan.factor_x * width != plan.dest.w || plan.factor_y * height != plan.dest.h;
  return plan;
}

// The plan for a picture in the 4:3 rectangle centred in an output.
constexpr ScalePlan plan_scale(int width, int height, int out_width, int out_height) {
  return plan_into(width, height, fit_4_3(out_width, out_height));
}

}  // namespace host
