// show_timing [frames]: runs the single show of intro_korb_silent headless on the virtual
// clock with a fixed seed, discarding frames and standard output, and prints the show's
// length in emulated seconds, the CPU seconds it took and their ratio. With a frame count
// the show is cut after that many frames (for profiling a shorter run).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "host/common/run.h"
#include "pc/host.h"
#include "pc/machine/machine.h"
#include "show/program.h"

namespace {

constexpr int64_t kSeedMs = 4242;

// Takes nothing from the machine but the frame count; the machine composes every frame.
class TimingHost final : public pc::Host {
 public:
  explicit TimingHost(uint64_t max_frames) : max_frames_(max_frames) {}
  void on_frame(const pc::FrameInfo& info, const pc::Frame&) override { frames_ = info.number; }
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
  std::optional<int> stop_request() override {
    if (max_frames_ > 0 && frames_ >= max_frames_) return 0;
    return std::nullopt;
  }
  uint64_t frames() const { return frames_; }

 private:
  uint64_t max_frames_;
  uint64_t frames_ = 0;
};

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t max_frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 0;
  pc::MachineConfig config;
  config.program_name = "INTRO_KORB_SILENT";
  config.seed_ms = kSeedMs;
  TimingHost host(max_frames);

  const double start = cpu_seconds();
  const int code = host::run_program(intro_korb_silent_program, host, config);
  const double cpu = cpu_seconds() - start;
  const double emulated = double(pc::machine().clock.elapsed()) / 1e9;

  std::printf("frames:           %llu\n", static_cast<unsigned long long>(host.frames()));
  std::printf("emulated seconds: %.3f\n", emulated);
  std::printf("CPU seconds:      %.3f\n", cpu);
  std::printf("emulated / CPU:   %.1f\n", cpu > 0 ? emulated / cpu : 0.0);
  return code;
}
