// The machine's side of the seam with the hosts that present it. A host receives what the
// machine produces through Host (pictures at each retrace, the passing of time, standard
// output) and reaches into the machine only through the Console it is handed (the picture
// now, keys, the refresh period, the frame count).
#pragma once

#include <array>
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
  int64_t time_ns = 0;  // virtual time of the retrace since power-on
};

// The 80x25 text page as the display shows it (from the latched display start).
struct TextScreen {
  static constexpr int kColumns = 80, kRows = 25, kCells = kColumns * kRows;
  std::array<uint8_t, kCells> characters{};  // code page 437
  std::array<uint8_t, kCells> attributes{};
};

class Console {
 public:
  virtual ~Console() = default;
  // The last picture composed, at a retrace or by picture() (empty before the first one).
  virtual const Frame& last_frame() const = 0;
  // The screen as the monitor shows it now, between retraces; composing it counts no frame.
  virtual const Frame& picture() = 0;
  // The text page as shown, or nothing in a graphics mode.
  virtual std::optional<TextScreen> text_screen() const = 0;
  // A keystroke into the BIOS keyboard buffer: scan code << 8 | character.
  virtual void push_key(uint16_t key) = 0;
  // The time between two retraces in the current video mode.
  virtual double refresh_period_ns() const = 0;
  // Retraces the program waited for so far.
  virtual uint64_t frames() const = 0;
  // Virtual time since power-on.
  virtual int64_t elapsed_ns() const = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // The machine is at power-on and the program is about to start.
  virtual void on_power_on() {}
  // A retrace has begun and the picture it shows has been composed.
  virtual void on_frame(const FrameInfo& info, const Frame& frame) = 0;
  // The machine clock moved to elapsed_ns since power-on (after a retrace, or during a
  // delay of the program).
  virtual void on_time(int64_t elapsed_ns) = 0;
  // Bytes the program wrote to standard output.
  virtual void on_stdout(std::string_view bytes) = 0;
  // Whether the host looks at the pictures of the retraces now; one that shows nothing for a
  // while (a minimised window) spares the machine composing them, and on_frame then gets
  // the last picture composed.
  virtual bool wants_pictures() const { return true; }
  // An exit code when the host wants the program to end now (window closed, signal).
  virtual std::optional<int> stop_request() { return std::nullopt; }
};

}  // namespace pc
