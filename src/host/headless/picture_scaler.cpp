/*
 * Chooses the output size and the plan on each call and leaves the drawing to SharpScaler, which
 * keeps its own state between calls.
 */
#include "host/headless/picture_scaler.h"

namespace host {

const pc::Frame& PictureScaler::scale(const pc::Frame& picture, RowSpan changed) {
  if (!size_) {
    // With no size and own_size mode, the picture is returned unscaled.
    if (unsized_ == Unsized::own_size) return picture;
    size_ = Size{picture.width, picture.height};
    fill_ = true;
  }
  // In first_size mode, a picture already at that size is returned as it is.
  if (fill_ && picture.width == size_->w && picture.height == size_->h) return picture;
  const bool resized = out_.width != size_->w || out_.height != size_->h;
  // A new output size reallocates out_ filled with zeros and makes draw redraw everything,
  // including the bars around the picture.
  if (resized) {
    out_.width = size_->w;
    out_.height = size_->h;
    out_.rgba.assign(size_t(size_->w) * size_t(size_->h) * 4, 0);
  }
  const ScalePlan plan = fill_
                             ? plan_into(picture.width, picture.height, {0, 0, size_->w, size_->h})
                             : plan_scale(picture.width, picture.height, size_->w, size_->h);
  scaler_.draw(picture, changed, plan, *size_, kRgbInMemory, out_.rgba.data(), size_->w * 4,
               resized);
  return out_;
}

}  // namespace host
