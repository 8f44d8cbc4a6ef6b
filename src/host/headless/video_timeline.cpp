#include "host/headless/video_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/headless/messages.h"

namespace host {

namespace {

constexpr int64_t kNsPerS = 1'000'000'000;

// A rate in frames per second as people write it: 70.086, 59.94.
std::string rate_text(double period_ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", 1e9 / period_ns);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

uint64_t VideoTimeline::show(int64_t time_ns, double period_ns) {
  uint64_t due = 0;
  if (holding_ && every_retrace()) {
    // The next retrace brings the next picture; a mode set ends the old retraces early.
    add_frame(held_at_);
    due = 1;
  } else if (holding_) {
    due = held_frames_before(time_ns - origin_);
  }
  holding_ = true;
  held_at_ = time_ns - origin_;
  held_period_ = period_ns;
  return due;
}

uint64_t VideoTimeline::end(int64_t end_ns) {
  if (!holding_) return 0;
  uint64_t due = held_frames_before(end_ns - origin_);
  if (every_retrace() && due == 0) {
    add_frame(held_at_);
    due = 1;
  }
  holding_ = false;
  return due;
}

int64_t VideoTimeline::shown_at(int64_t time_ns, double period_ns) const {
  if (!every_retrace()) return time_ns;
  if (!holding_ || period_ns != held_period_) return time_ns + std::llround(period_ns);
  const double after = double(time_ns - origin_ - held_at_) / held_period_;
  const auto j = std::max<int64_t>(1, int64_t(std::ceil(after)));
  return origin_ + held_at_ + std::llround(double(j) * held_period_);
}

uint64_t VideoTimeline::held_frames_before(int64_t time_ns) {
  if (!every_retrace()) {
    // Frame k is at k / rate s: those before time_ns, not written yet, show the held picture.
    const int64_t before =
        time_ns <= 0 ? 0 : int64_t((__int128(time_ns) * rate_ + kNsPerS - 1) / kNsPerS);
    const uint64_t due = before > int64_t(frames_) ? uint64_t(before) - frames_ : 0;
    frames_ += due;
    return due;
  }
  // The monitor shows the last picture at every retrace until the end.
  uint64_t due = 0;
  for (int64_t at = held_at_; at < time_ns;
       at = held_at_ + std::llround(double(due) * held_period_)) {
    add_frame(at);
    ++due;
  }
  return due;
}

void VideoTimeline::add_frame(int64_t time_ns) {
  if (!stretches_.empty()) {
    const Stretch& s = stretches_.back();
    const int64_t expected =
        s.time_ns + std::llround(double(frames_ - s.first_frame) * s.period_ns);
    // The machine rounds each retrace's time to the ns from its own start of the grid.
    if (s.period_ns == held_period_ && std::llabs(expected - time_ns) <= 1) {
      ++frames_;
      return;
    }
  }
  stretches_.push_back({frames_, time_ns, held_period_});
  ++frames_;
}

int64_t VideoTimeline::duration_ns() const {
  if (!every_retrace()) return int64_t((__int128(frames_) * kNsPerS + rate_ / 2) / rate_);
  if (stretches_.empty()) return 0;
  const Stretch& s = stretches_.back();
  return s.time_ns + std::llround(double(frames_ - s.first_frame) * s.period_ns);
}

std::string VideoTimeline::rates() const {
  if (!every_retrace()) return std::to_string(rate_);
  std::vector<double> periods;
  for (const Stretch& s : stretches_)
    if (std::find(periods.begin(), periods.end(), s.period_ns) == periods.end())
      periods.push_back(s.period_ns);
  std::vector<std::string> rates;
  for (const double period : periods) rates.push_back(rate_text(period));
  return word_list(rates, " and ");
}

}  // namespace host
