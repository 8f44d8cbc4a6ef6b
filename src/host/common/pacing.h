// The one pacing rule of the hosts that show the show in real time (the window, the page):
// virtual time mapped onto a wall clock through an anchor. Free of SDL and the browser, so
// it can be checked alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace host {

// Maps the machine's virtual time onto the wall clock, so the show runs at the emulated
// refresh rate whatever the monitor does. Falling far behind (a slow or busy machine, a
// dragged window) moves the anchor instead of racing to catch up.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Behind by more than this, the show goes on from now.
  static constexpr std::chrono::milliseconds kMaxLag{100};
  // Ahead by more than this (the wall clock jumped back), the same.
  static constexpr std::chrono::seconds kMaxLead{1};

  // The wall time at which virtual time virtual_ns is due; now or earlier means at once.
  Clock::time_point due(int64_t virtual_ns, Clock::time_point now) {
    if (anchor_) {
      const auto target =
          anchor_->wall + std::chrono::nanoseconds(virtual_ns - anchor_->virtual_ns);
      restarted_ = false;
      if (target >= now - kMaxLag && target <= now + kMaxLead) return target;
    }
    restarted_ = true;
    anchor_ = Anchor{now, virtual_ns};
    return now;
  }

  // Whether the last due() set the anchor: the first time, after restart(), or when the show
  // was so far off that it started over from now.
  bool restarted() const { return restarted_; }

  // Moves every later virtual time by d on the wall clock (a small correction).
  void shift(std::chrono::nanoseconds d) {
    if (anchor_) anchor_->wall += d;
  }

  // Forgets the anchor: the next time asked for is due at once (after a pause).
  void restart() { anchor_.reset(); }

 private:
  struct Anchor {
    Clock::time_point wall;
    int64_t virtual_ns;
  };
  std::optional<Anchor> anchor_;
  bool restarted_ = false;
};

}  // namespace host
