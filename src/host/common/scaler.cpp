#include "host/common/scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// a and b mixed by b's weight in 1/256, the four bytes at once in two lanes of 16 bits.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t even = (((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight) >> 8) & 0x00FF00FF;
  const uint32_t odd =
      (((a >> 8) & 0x00FF00FF) * keep + ((b >> 8) & 0x00FF00FF) * weight) & 0xFF00FF00;
  return even | odd;
}

// Two rows of output bytes mixed by one weight; the compiler turns this into vector code.
void mix_rows(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t bytes, uint32_t weight) {
  const uint16_t keep = uint16_t(256 - weight);
  const auto w = uint16_t(weight);
  for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t((a[i] * keep + b[i] * w) >> 8);
}

}  // namespace

std::vector<Tap> axis_taps(int source, int factor, int dest) {
  std::vector<Tap> taps(size_t(std::max(dest, 0)));
  const int64_t texels = int64_t(source) * factor;
  for (int i = 0; i < dest; ++i) {
    // Texel coordinate of the output pixel's centre, (i + 1/2) * texels / dest - 1/2, as
    // numerator / (2 dest), clamped to the texture's edges.
    const int64_t num = (2 * int64_t(i) + 1) * texels - dest;
    const int64_t den = 2 * int64_t(dest);
    int64_t t = num <= 0 ? 0 : num / den;
    int64_t rest = num <= 0 ? 0 : num % den;
    if (t >= texels - 1) t = texels - 1, rest = 0;
    const auto weight = uint32_t((rest * 256 + den / 2) / den);
    Tap tap{int(t / factor), int((t + 1) / factor), weight};
    if (tap.a == tap.b || weight == 0) tap = {tap.a, tap.a, 0};
    if (weight == 256) tap = {tap.b, tap.b, 0};
    taps[size_t(i)] = tap;
  }
  return taps;
}

const uint32_t* SharpScaler::scaled_row(const pc::Frame& frame, int y) {
  for (CachedRow& c : cache_)
    if (c.y == y) return c.pixels.data();
  CachedRow& c = cache_[next_slot_];
  next_slot_ ^= 1;
  c.y = y;
  c.pixels.resize(x_taps_.size());

  const uint8_t* src = frame.rgba.data() + size_t(y) * size_t(frame.width) * 4;
  const uint32_t rs = uint32_t(setup_.format.r_shift), gs = uint32_t(setup_.format.g_shift),
                 bs = uint32_t(setup_.format.b_shift);
  uint32_t* row = source_row_.data();
  const int width = frame.width;
  for (int x = 0; x < width; ++x) {
    uint32_t p;  // R, G, B, A in memory order
    std::memcpy(&p, src + size_t(x) * 4, 4);
    row[x] = (p & 0xFF) << rs | ((p >> 8) & 0xFF) << gs | ((p >> 16) & 0xFF) << bs;
  }
  // Nearest neighbour everywhere, then the few pixels on an edge mixed.
  uint32_t* out = c.pixels.data();
  const Tap* taps = x_taps_.data();
  const size_t n = x_taps_.size();
  for (size_t x = 0; x < n; ++x) out[x] = row[taps[x].a];
  for (const uint32_t x : mixed_x_) out[x] = mix(row[taps[x].a], row[taps[x].b], taps[x].weight);
  return out;
}

RowSpan SharpScaler::draw(const pc::Frame& frame, RowSpan changed, const ScalePlan& plan, Size out,
                          PixelFormat format, uint8_t* pixels, int pitch, bool everything) {
  const Rect& d = plan.dest;
  if (frame.width <= 0 || frame.height <= 0 || d.w <= 0 || d.h <= 0) return {};
  const Setup setup{frame.width, frame.height, plan, out, format};
  if (!(setup == setup_)) {
    setup_ = setup;
    x_taps_ = axis_taps(frame.width, plan.factor_x, d.w);
    y_taps_ = axis_taps(frame.height, plan.factor_y, d.h);
    mixed_x_.clear();
    for (size_t x = 0; x < x_taps_.size(); ++x)
      if (x_taps_[x].weight != 0) mixed_x_.push_back(uint32_t(x));
    source_row_.resize(size_t(frame.width));
    everything = true;
  }
  // Rows are scaled anew for every call: the frame's rows may have changed.
  for (CachedRow& c : cache_) c.y = -1;
  if (everything) {
    changed = {0, frame.height};
    for (int y = 0; y < out.h; ++y)
      std::memset(pixels + size_t(y) * size_t(pitch), 0, size_t(out.w) * 4);
  }
  changed.first = std::max(changed.first, 0);
  changed.end = std::min(changed.end, frame.height);
  if (changed.empty()) return {};

  // The output rows that sample a changed row: a span, as the taps only move down.
  const auto first = std::find_if(y_taps_.begin(), y_taps_.end(),
                                  [&](const Tap& t) { return t.b >= changed.first; });
  const auto end =
      std::find_if(first, y_taps_.end(), [&](const Tap& t) { return t.a >= changed.end; });
  const size_t row_bytes = size_t(d.w) * 4;
  for (auto it = first; it != end; ++it) {
    const int y = d.y + int(it - y_taps_.begin());
    uint8_t* row = pixels + size_t(y) * size_t(pitch) + size_t(d.x) * 4;
    const auto* a = reinterpret_cast<const uint8_t*>(scaled_row(frame, it->a));
    if (it->weight == 0) {
      std::memcpy(row, a, row_bytes);
    } else {
      const auto* b = reinterpret_cast<const uint8_t*>(scaled_row(frame, it->b));
      mix_rows(a, b, row, row_bytes, it->weight);
    }
  }
  if (everything) return {0, out.h};
  return {d.y + int(first - y_taps_.begin()), d.y + int(end - y_taps_.begin())};
}

}  // namespace host
