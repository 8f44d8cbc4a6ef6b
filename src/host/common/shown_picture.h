// The picture a host handed on last, kept so that the next one goes on as the rows that
// changed: the window draws only those, the page copies only those.
#pragma once

#include "pc/host.h"

namespace host {

// Rows first to end - 1 of a picture.
struct RowSpan {
  int first = 0, end = 0;
  bool empty() const { return end <= first; }
  bool operator==(const RowSpan&) const = default;
};

// The rows in which two pictures differ: a span from the first to the last differing row,
// every row when their sizes differ.
RowSpan changed_rows(const pc::Frame& now, const pc::Frame& before);

class ShownPicture {
 public:
  // Takes picture as the one shown from now on; the rows that changed (none: the same
  // picture again).
  RowSpan take(const pc::Frame& picture);
  const pc::Frame& frame() const { return shown_; }

 private:
  pc::Frame shown_;
};

}  // namespace host
