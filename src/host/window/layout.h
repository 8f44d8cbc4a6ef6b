// The window's size and where and how the picture goes in it, free of SDL so it can be
// checked alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/common/shown_picture.h"

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

// What a window manager adds around a window's picture (title bar, frame).
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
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

// The window's size when none is asked for: the largest exact 4:3 size (4k x 3k) whose
// window, borders included, fits the desktop's usable area.
constexpr Size window_size_to_fit(const Rect& usable, const Borders& borders) {
  const int w = usable.w - borders.left - borders.right;
  const int h = usable.h - borders.top - borders.bottom;
  const int k = std::max(1, std::min(w / 4, h / 3));
  return {4 * k, 3 * k};
}

// The size a KORB_SCALE of 1 gives the window; the scale multiplies it.
constexpr Size kScaleUnit{640, 480};

struct WindowSize {
  Size size;
  bool fitted = false;  // the scale asked for makes a window larger than the desktop holds
};

// The window's size: scale times kScaleUnit when the desktop holds that, else (and when no
// scale is asked for) the largest that fits.
constexpr WindowSize window_size(std::optional<int> scale, const Rect& usable,
                                 const Borders& borders) {
  const Size fit = window_size_to_fit(usable, borders);
  if (!scale) return {fit, false};
  const Size asked{kScaleUnit.w * *scale, kScaleUnit.h * *scale};
  if (asked.w <= fit.w && asked.h <= fit.h) return {asked, false};
  return {fit, true};
}

// Where a window of that size goes so that it sits, borders included, in the middle of the
// usable area (its top left corner inside it when it is too big).
constexpr Rect centred_window(const Rect& usable, const Size& size, const Borders& borders) {
  const int outer_w = size.w + borders.left + borders.right;
  const int outer_h = size.h + borders.top + borders.bottom;
  return {usable.x + std::max(0, (usable.w - outer_w) / 2) + borders.left,
          usable.y + std::max(0, (usable.h - outer_h) / 2) + borders.top, size.w, size.h};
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

constexpr ScalePlan plan_scale(int width, int height, int out_width, int out_height) {
  ScalePlan plan;
  plan.dest = fit_4_3(out_width, out_height);
  if (width <= 0 || height <= 0 || plan.dest.w <= 0) return plan;
  plan.factor_x = std::max(1, (plan.dest.w + width - 1) / width);
  plan.factor_y = std::max(1, (plan.dest.h + height - 1) / height);
  plan.smooth = plan.factor_x * width != plan.dest.w || plan.factor_y * height != plan.dest.h;
  return plan;
}

// Where the panel goes over the picture: at the output's top right corner, at the largest
// whole multiple of its size that keeps it within the output's height and half its width
// (at least its own size; an output smaller than that shows part of it).
struct PanelPlace {
  Rect rect;
  int scale = 1;
};

constexpr PanelPlace place_panel(Size panel, Size out) {
  if (panel.w <= 0 || panel.h <= 0) return {};
  const int scale = std::max(1, std::min(out.h / panel.h, out.w / (2 * panel.w)));
  const int w = panel.w * scale, h = panel.h * scale;
  return {{std::max(0, out.w - w), 0, std::min(w, out.w), std::min(h, out.h)}, scale};
}

}  // namespace host
