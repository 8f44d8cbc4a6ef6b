/*
 * Finds the block of rows in which a new picture differs from the last one and copies only that
 * block into the kept picture, so callers redraw or resend just those rows.
 */
#include "host/common/shown_picture.h"

#include <cstring>

namespace host {

RowSpan changed_rows(const pc::Frame& now, const pc::Frame& before) {
  // Any change of size, including the first picture against the empty default frame, reports every
  // row.
  if (now.width != before.width || now.height != before.height ||
      now.rgba.size() != before.rgba.size())
    return {0, now.height};
  const size_t row = size_t(now.width) * 4;
  const auto same = [&](int y) {
    return std::memcmp(now.rgba.data() + size_t(y) * row, before.rgba.data() + size_t(y) * row,
                       row) == 0;
  };
  // Trims equal rows from both ends, so identical pictures give an empty span. Equal rows between
  // the first and last differing rows still count as changed.
  RowSpan span{0, now.height};
  while (span.first < span.end && same(span.first)) ++span.first;
  while (span.end > span.first && same(span.end - 1)) --span.end;
  return span;
}

RowSpan ShownPicture::take(const pc::Frame& picture) {
  const RowSpan changed = changed_rows(picture, shown_);
  if (changed.empty()) return changed;
  // A size change replaces the whole frame. Otherwise the rows outside the span are already equal,
  // so copying the span makes shown_ match the picture.
  if (picture.rgba.size() != shown_.rgba.size()) {
    shown_ = picture;
    return changed;
  }
  const size_t row = size_t(picture.width) * 4;
  std::memcpy(shown_.rgba.data() + size_t(changed.first) * row,
              picture.rgba.data() + size_t(changed.first) * row,
              size_t(changed.end - changed.first) * row);
  shown_.width = picture.width;
  shown_.height = picture.height;
  return changed;
}

}  // namespace host
