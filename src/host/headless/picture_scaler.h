// The recorder's pictures at the size asked for: the 4:3 picture in the middle of it, scaled
// as the window scales it (the shared sharp-bilinear scaler). Without a size, a picture keeps
// the mode's own, or, for a video that cannot change its size, the first picture's, which
// later pictures of other modes fill.
#pragma once

#include <optional>

#include "host/common/scale_plan.h"
#include "host/common/scaler.h"
#include "pc/host.h"

namespace host {

// Bytes R, G, B, A in memory, as the machine's pictures and the encoders take them.
inline constexpr PixelFormat kRgbInMemory{0, 8, 16};

class PictureScaler {
 public:
  enum class Unsized { own_size, first_size };

  PictureScaler(std::optional<Size> size, Unsized unsized) : size_(size), unsized_(unsized) {}

  // picture at the size; only the rows that depend on `changed` are scaled anew when the
  // last picture had the same size. The result holds until the next call.
  const pc::Frame& scale(const pc::Frame& picture, RowSpan changed);
  const pc::Frame& scale(const pc::Frame& picture) { return scale(picture, {0, picture.height}); }

  // The size of the pictures it gives, once known (a size asked for, or the first picture's).
  std::optional<Size> size() const { return size_; }

 private:
  std::optional<Size> size_;
  Unsized unsized_;
  bool fill_ = false;  // the size is the first picture's: later pictures fill it whole
  SharpScaler scaler_;
  pc::Frame out_;
};

}  // namespace host
