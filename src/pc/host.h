// The machine's side of the seam with the hosts that present it. A host receives what the
// machine produces through Host (every picture the monitor shows, the passing of time, the
// sound card's output, standard output) and reaches into the machine only through the Console
// it is handed (the picture now, keys, the refresh period, the frame count).
#pragma once

#include <array>
#include <cstddef>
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
  uint64_t number = 0;  // retraces the program waited for: 1 at its first retrace wait
  uint8_t mode = 0;
  int64_t time_ns = 0;     // virtual time of the retrace since power-on
  uint32_t mode_sets = 0;  // BIOS mode sets since power-on: the frames between two are a
                           // scene's (each scene sets its mode, or takes the one before)
};

// The sound card's output: `frames` stereo frames (left, right interleaved) at `rate` per
// second, the first of them output frame `first` since power-on.
struct Sound {
  const int16_t* samples = nullptr;
  size_t frames = 0;
  uint64_t first = 0;
  uint32_t rate = 0;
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

// Every picture reaches the host at the retrace that shows it: on_frame for the retraces the
// program waits for, on_refresh for those that pass while it waits in a delay. The machine
// composes a picture only while the host looks (wants_pictures()); otherwise the host gets
// the last picture composed.
class Host {
 public:
  virtual ~Host() = default;
  // The machine is at power-on and the program is about to start.
  virtual void on_power_on() {}
  // A retrace the program waited for (info.number counts them).
  virtual void on_frame(const FrameInfo& info, const Frame& frame) = 0;
  // A retrace during a delay of the program: the monitor shows what the memory holds.
  // info.number is the count of retraces waited for so far.
  virtual void on_refresh(const FrameInfo& /*info*/, const Frame& /*frame*/) {}
  // The machine clock moved to elapsed_ns since power-on (after a retrace, or during a
  // delay of the program). The sound card's output up to then has been handed on before.
  virtual void on_time(int64_t elapsed_ns) = 0;
  // The sound card's output, in step with the clock (not every host runs one).
  virtual void on_sound(const Sound& /*sound*/) {}
  // Bytes the program wrote to standard output.
  virtual void on_stdout(std::string_view bytes) = 0;
  // Whether the host looks at the pictures now; one that shows nothing for a while (a
  // minimised window, a run being brought to a later frame) spares the machine composing.
  virtual bool wants_pictures() const { return true; }
  // An exit code when the host wants the program to end now (window closed, signal).
  virtual std::optional<int> stop_request() { return std::nullopt; }
};

// A host that hands every call on to another: the base of wrappers, which override only
// what they add to, so that no call of the seam can be dropped on the way.
class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}

  void on_power_on() override { inner_.on_power_on(); }
  void on_frame(const FrameInfo& info, const Frame& frame) override {
    inner_.on_frame(info, frame);
  }
  void on_refresh(const FrameInfo& info, const Frame& frame) override {
    inner_.on_refresh(info, frame);
  }
  void on_time(int64_t elapsed_ns) override { inner_.on_time(elapsed_ns); }
  void on_sound(const Sound& sound) override { inner_.on_sound(sound); }
  void on_stdout(std::string_view bytes) override { inner_.on_stdout(bytes); }
  bool wants_pictures() const override { return inner_.wants_pictures(); }
  std::optional<int> stop_request() override { return inner_.stop_request(); }

 protected:
  Host& inner() const { return inner_; }

 private:
  Host& inner_;
};

}  // namespace pc
