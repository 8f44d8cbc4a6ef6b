// Timing of the window's pictures, free of SDL so it can be checked alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace host {

// Maps the machine's virtual time onto the wall clock, so the show runs at the emulated
// refresh rate whatever the monitor does. Falling far behind (a slow machine, a dragged
// window) moves the anchor instead of racing to catch up.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kMaxLag{100};
  static constexpr std::chrono::seconds kMaxLead{1};

  // The wall time at which virtual time virtual_ns is due; now or earlier means at once.
  Clock::time_point due(int64_t virtual_ns, Clock::time_point now) {
    if (anchor_) {
      const auto target =
          anchor_->wall + std::chrono::nanoseconds(virtual_ns - anchor_->virtual_ns);
      if (target >= now - kMaxLag && target <= now + kMaxLead) return target;
    }
    anchor_ = Anchor{now, virtual_ns};
    return now;
  }

  // Forgets the anchor: the next time asked for is due at once (after a pause).
  void restart() { anchor_.reset(); }

 private:
  struct Anchor {
    Clock::time_point wall;
    int64_t virtual_ns;
  };
  std::optional<Anchor> anchor_;
};

}  // namespace host
