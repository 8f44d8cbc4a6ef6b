// The window's size and where it goes on the desktop, free of SDL so it can be checked
// alone; how the picture goes in it is the plan that every host shares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/common/scale_plan.h"

namespace host {

// What a window manager adds around a window's picture (title bar, frame).
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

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
