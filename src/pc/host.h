// What a host plugs into the machine: it receives composed frames, the bytes of standard
// output and the passing of time, and it can ask the running program to stop.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pc {

// A composed picture: width x height pixels, each 4 bytes R, G, B, A in memory order.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

struct FrameInfo {
  uint64_t number = 0;  // 1 for the picture composed at the program's first retrace wait
  uint8_t mode = 0;
  int64_t time_ns = 0;  // virtual time of the retrace
};

class Host {
 public:
  virtual ~Host() = default;
  // The machine is at power-on and the program is about to start.
  virtual void on_power_on() {}
  // A retrace has begun and the picture it shows has been composed.
  virtual void on_frame(const FrameInfo& info, const Frame& frame) = 0;
  // The machine clock moved to now_ns (after a retrace or during a delay of the program).
  virtual void on_time(int64_t now_ns) = 0;
  // Bytes the program wrote to standard output.
  virtual void on_stdout(std::string_view bytes) = 0;
  // An exit code when the host wants the program to end now (window closed, signal).
  virtual std::optional<int> stop_request() { return std::nullopt; }
};

}  // namespace pc
