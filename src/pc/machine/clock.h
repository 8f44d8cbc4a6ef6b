// The machine clock: virtual time in nanoseconds and the vertical retrace grid of the
// current video mode (its refresh rate comes with the mode set).
#pragma once

#include <cstdint>

namespace pc {

class Clock {
 public:
  Clock(int64_t start_ns, double refresh_hz) : start_(start_ns), now_(start_ns), anchor_(start_ns) {
    restart_video(refresh_hz);
  }

  int64_t now() const { return now_; }
  int64_t elapsed() const { return now_ - start_; }  // since power-on
  void advance(int64_t ns) { now_ += ns; }
  void advance_to(int64_t t) { now_ = t; }

  // A mode set restarts the video timing: retraces follow every period from now on.
  void restart_video(double refresh_hz) {
    period_ = 1e9 / refresh_hz;
    anchor_ = now_;
    count_ = 0;
  }

  // Moves to the first retrace start strictly after now and returns its time. Each retrace
  // time is computed from the anchor, so the grid does not drift.
  int64_t next_retrace() {
    count_ = next_retrace_index();
    now_ = retrace_time(count_);
    return now_;
  }

  // The time of the first retrace start strictly after now, without moving there: the
  // retraces the monitor shows while the program waits in a delay.
  int64_t next_retrace_time() const { return retrace_time(next_retrace_index()); }

  double period_ns() const { return period_; }

 private:
  int64_t next_retrace_index() const {
    // Retraces that passed during a delay are skipped in one step, however long it was; the
    // loop then moves at most two retraces on.
    const auto passed = static_cast<int64_t>(static_cast<double>(now_ - anchor_) / period_) - 1;
    int64_t k = passed > count_ ? passed : count_ + 1;
    while (retrace_time(k) <= now_) ++k;
    return k;
  }

  int64_t retrace_time(int64_t k) const {
    return anchor_ + static_cast<int64_t>(static_cast<double>(k) * period_ + 0.5);
  }

  int64_t start_;
  int64_t now_;
  int64_t anchor_;
  int64_t count_ = 0;
  double period_ = 0;
};

}  // namespace pc
