// Sharp-bilinear scaling on the CPU: the same picture that a GPU makes from a plan (nearest
// neighbour to whole multiples, then linear sampling), written straight into 32-bit pixels,
// a window's where there is no GPU, or the recorder's frames and video. Free of SDL so it can
// be checked alone.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/scale_plan.h"
#include "host/common/shown_picture.h"
#include "pc/host.h"

namespace host {

// One output pixel along an axis: the source pixels it samples and b's weight in 1/256
// (0: a alone). Linear sampling of the whole-multiple picture, as a GPU samples a texture.
struct Tap {
  int a = 0, b = 0;
  uint32_t weight = 0;
  bool operator==(const Tap&) const = default;
};
std::vector<Tap> axis_taps(int source, int factor, int dest);

// Where the channels sit in an output pixel of 32 bits.
struct PixelFormat {
  int r_shift = 16, g_shift = 8, b_shift = 0;
  bool operator==(const PixelFormat&) const = default;
};

class SharpScaler {
 public:
  // Draws frame into an output of out_w x out_h pixels (pitch bytes per row) by plan, which
  // was made for that output. Only the output rows that depend on the frame's rows in
  // `changed` are drawn, unless `everything` (then the bars around the picture are cleared
  // too); a new frame size, plan, output or format draws everything anyway. Returns the
  // output rows written.
  RowSpan draw(const pc::Frame& frame, RowSpan changed, const ScalePlan& plan, Size out,
               PixelFormat format, uint8_t* pixels, int pitch, bool everything);

 private:
  struct Setup {
    int width = 0, height = 0;
    ScalePlan plan;
    Size out;
    PixelFormat format;
    bool operator==(const Setup& o) const {
      return width == o.width && height == o.height && plan.dest == o.plan.dest &&
             plan.factor_x == o.plan.factor_x && plan.factor_y == o.plan.factor_y && out == o.out &&
             format == o.format;
    }
  };
  // Row y of the frame scaled across (kept for the next output row, which often needs it).
  const uint32_t* scaled_row(const pc::Frame& frame, int y);

  Setup setup_;
  std::vector<Tap> x_taps_, y_taps_;
  std::vector<uint32_t> mixed_x_;     // the output columns that mix two pixels
  std::vector<uint32_t> source_row_;  // one row of the frame in the output's format
  struct CachedRow {
    int y = -1;
    std::vector<uint32_t> pixels;  // dest.w
  };
  CachedRow cache_[2];
  int next_slot_ = 0;
};

}  // namespace host
