// The progress of a recording on one line of standard error, rewritten in place (frame, the
// clip's time, speed against real time and, where the run's end is known, an estimate of the
// time left), when standard error is a terminal; nothing when it is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

class Progress {
 public:
  // Where the run is expected to end, when known: a time since power-on, a frame.
  struct End {
    std::optional<int64_t> time_ns;
    std::optional<uint64_t> frame;
  };

  explicit Progress(End end = {});
  // The machine is at frame `frame` and emulated_ns since power-on, in a clip that began at
  // clip_start_ns; shown a few times a second at most.
  void update(uint64_t frame, int64_t emulated_ns, int64_t clip_start_ns);
  // Says what is being done now (encoding a video), on the same line.
  void say(const std::string& what);
  // Clears the line, so that the next message starts on an empty one.
  void clear();

 private:
  void show(const std::string& line);

  using Clock = std::chrono::steady_clock;
  End end_;
  bool terminal_ = false;
  bool started_ = false;
  Clock::time_point start_;
  uint64_t first_frame_ = 0;
  int64_t first_ns_ = 0;
  Clock::time_point shown_at_{};
  size_t shown_width_ = 0;
};

}  // namespace host
