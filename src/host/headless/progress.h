// The progress of a recording on one line of standard error, rewritten in place (frame,
// emulated time, speed against real time), when standard error is a terminal; nothing
// when it is a file or a pipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace host {

class Progress {
 public:
  Progress();
  // The machine is at frame `frame` and emulated_ns since power-on; shown a few times a
  // second at most.
  void update(uint64_t frame, int64_t emulated_ns);
  // Says what is being done now (encoding a video), on the same line.
  void say(const std::string& what);
  // Clears the line, so that the next message starts on an empty one.
  void clear();

 private:
  void show(const std::string& line);

  using Clock = std::chrono::steady_clock;
  bool terminal_ = false;
  Clock::time_point start_;
  Clock::time_point shown_at_{};
  size_t shown_width_ = 0;
};

}  // namespace host
