#include "pc/machine/machine.h"

#include <algorithm>
#include <chrono>

#include "pc/bios.h"

namespace pc {

namespace {

constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kMsPerDay = 24LL * 3600 * 1000;
constexpr uint32_t kDelaySliceMs = 10;  // hosts hear of the time at least this often

class NullHost final : public Host {
 public:
  void on_frame(const FrameInfo&, const Frame&) override {}
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
};

int64_t wall_time_of_day_ms() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  return ms.count() % kMsPerDay;
}

}  // namespace

Host& null_host() {
  static NullHost host;
  return host;
}

void Machine::reset(const MachineConfig& config) {
  config_ = config;
  host_ = &null_host();
  clock = Clock(config.seed_ms.value_or(wall_time_of_day_ms()) * kNsPerMs, kTextMode.refresh_hz);
  memory_disk.clear();
  bios.reset();
  text_console.reset();
  dos.reset(config.program_name, config.arguments);
  frames_ = 0;
  frame_ = Frame{};  // no picture composed yet
  composed_ = 0;
  bios.set_video_mode(kTextMode.number);
  // Power-on: the DOS prompt with the command that started the program, cursor below it.
  std::string prompt = "C:\\KORB>" + config.program_name;
  for (const auto& arg : config.arguments) prompt += " " + arg;
  text_console.write(prompt + "\r\n");
}

void Machine::wait_retrace() {
  check_stop();
  clock.next_retrace();
  ++frames_;
  host_->on_frame(retrace_info(), retrace_picture());
  host_->on_time(clock.elapsed());
  check_stop();
}

void Machine::delay(uint32_t ms) {
  const int64_t end = clock.now() + int64_t(ms) * kNsPerMs;
  while (clock.now() < end) {
    check_stop();
    // The monitor goes on refreshing while the program waits; the host hears of the time
    // at every retrace and at least every slice.
    const int64_t slice_end = std::min(end, clock.now() + kDelaySliceMs * kNsPerMs);
    const int64_t retrace = clock.next_retrace_time();
    if (retrace <= slice_end) {
      clock.advance_to(retrace);
      host_->on_refresh(retrace_info(), retrace_picture());
    } else {
      clock.advance_to(slice_end);
    }
    host_->on_time(clock.elapsed());
  }
  check_stop();
}

FrameInfo Machine::retrace_info() const {
  return FrameInfo{frames_, vga.mode(), clock.elapsed(), bios.mode_sets()};
}

const Frame& Machine::retrace_picture() {
  vga.latch_display_start();
  if (host_->wants_pictures()) compose_now();
  return frame_;
}

const Frame& Machine::compose_now() {
  composer_.compose(vga, frames_, frame_);
  ++composed_;
  return frame_;
}

void Machine::check_stop() {
  if (dos.halting()) return;
  if (const auto code = host_->stop_request()) halt(*code);
}

void Machine::write_stdout(std::string_view bytes) {
  if (bytes.empty()) return;  // nothing to hand on (an empty view may carry no pointer)
  host_->on_stdout(bytes);
  if (vga.text_mode()) text_console.write(bytes);
}

}  // namespace pc
