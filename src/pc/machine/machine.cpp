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
  bios.set_video_mode(kTextMode.number);
  // Power-on: the DOS prompt with the command that started the program, cursor below it.
  std::string prompt = "C:\\KORB>" + config.program_name;
  for (const auto& arg : config.arguments) prompt += " " + arg;
  text_console.write(prompt + "\r\n");
}

void Machine::wait_retrace() {
  check_stop();
  clock.next_retrace();
  vga.latch_display_start();
  ++frames_;
  if (host_->wants_pictures()) composer_.compose(vga, frames_, frame_);
  host_->on_frame(FrameInfo{frames_, vga.mode(), clock.elapsed()}, frame_);
  host_->on_time(clock.elapsed());
  check_stop();
}

void Machine::delay(uint32_t ms) {
  while (ms > 0) {
    check_stop();
    const uint32_t slice = std::min(ms, kDelaySliceMs);
    clock.advance(slice * kNsPerMs);
    host_->on_time(clock.elapsed());
    ms -= slice;
  }
  check_stop();
}

const Frame& Machine::compose_now() {
  composer_.compose(vga, frames_, frame_);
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
