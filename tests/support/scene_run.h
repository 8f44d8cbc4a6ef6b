// A scene on a machine of its own, in this process: the machine is reset to power-on, the
// program's shared tables are zero as in a fresh process, and the test's entry sets up what
// the scene reads from the scene before it in the show, then calls the scene. A test host
// logs every frame as the recorder's --hash-log does and keeps the pictures asked for. Also
// the colours of those pictures and the hash of a picture made of whole rows of one colour.
#pragma once

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "display/kernel.h"
#include "display/sine_tables.h"
#include "host/common/frame_hash.h"
#include "host/common/keys.h"
#include "host/common/run.h"
#include "pc/machine/compose.h"
#include "pc/host.h"
#include "pc/machine/machine.h"
#include "support/recorder.h"

namespace korb_test {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  auto operator<=>(const Rgb&) const = default;
};

inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// A DAC colour as the screen shows it (6 bits widened to 8).
constexpr Rgb dac(uint8_t r, uint8_t g, uint8_t b) {
  return {pc::widen6(r), pc::widen6(g), pc::widen6(b)};
}

inline Rgb at(const pc::Frame& f, int x, int y) {
  const uint8_t* p = &f.rgba[(size_t(y) * f.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// A frame's hash as the recorder's hash log writes it.
inline std::string hash_text(const pc::Frame& f) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, host::frame_hash(f));
  return text;
}

// The hash of a 320x200 picture whose row y is all colour_of_row(y).
inline std::string hash_of_rows(const std::function<Rgb(int)>& colour_of_row) {
  pc::Frame f;
  f.width = 320;
  f.height = 200;
  f.rgba.resize(320 * 200 * 4);
  for (int y = 0; y < 200; ++y) {
    const Rgb c = colour_of_row(y);
    for (int x = 0; x < 320; ++x) {
      uint8_t* p = &f.rgba[(size_t(y) * 320 + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 0xFF;
    }
  }
  return hash_text(f);
}

// The hash of a wholly black 320x200 picture.
inline std::string black_hash() {
  return hash_of_rows([](int) { return Rgb{}; });
}

struct SceneOptions {
  // The time of day in ms at the start: a scene that seeds its random numbers from the
  // clock draws as in the show when it starts at the show's time.
  int64_t clock_ms = 0;
  std::vector<uint64_t> pictures;  // frames whose pictures are kept
  std::vector<uint64_t> key_at;    // a key waits from the retrace of these frames (0: start)
  uint64_t max_frames = 0;         // the host stops the program after this frame; 0: never
  // Called at every frame, while the machine shows it (to read the text page, say).
  std::function<void(uint64_t frame)> each_frame;
};

struct SceneRun {
  int exit_code = -1;
  std::vector<HashLine> log;  // a line per frame, 1 being the entry's first retrace wait
  std::map<uint64_t, pc::Frame> pictures;
  std::string stdout_bytes;
  // A kept frame's picture; width 0 when it was not asked for or not shown.
  pc::Frame frame(uint64_t n) const {
    const auto f = pictures.find(n);
    return f == pictures.end() ? pc::Frame{} : f->second;
  }
};

class SceneHost final : public pc::Host {
 public:
  SceneHost(const SceneOptions& options, SceneRun& run) : options_(options), run_(run) {}

  void on_power_on() override { press_keys(0); }
  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override {
    frames_ = info.number;
    char mode[4];
    std::snprintf(mode, sizeof mode, "%02x", info.mode);
    run_.log.push_back({info.number, mode, frame.width, frame.height, hash_text(frame)});
    if (std::count(options_.pictures.begin(), options_.pictures.end(), info.number) != 0)
      run_.pictures[info.number] = frame;
    if (options_.each_frame) options_.each_frame(info.number);
    press_keys(info.number);
  }
  void on_time(int64_t) override {}
  void on_stdout(std::string_view bytes) override { run_.stdout_bytes += bytes; }
  std::optional<int> stop_request() override {
    if (options_.max_frames > 0 && frames_ >= options_.max_frames) return 0;
    return std::nullopt;
  }

 private:
  void press_keys(uint64_t frame) {
    for (const uint64_t n : options_.key_at)
      if (n == frame) pc::machine().push_key(host::kSpaceKey);
  }

  const SceneOptions& options_;
  SceneRun& run_;
  uint64_t frames_ = 0;
};

// Runs entry as intro_korb_silent's program on a machine reset to power-on.
inline SceneRun run_scene(host::ProgramEntry entry, const SceneOptions& options = {}) {
  prey.fill(0);
  shift_xI.fill(0);
  shift_xII.fill(0);
  d_buffer_offset = 0;
  lowbyte = hibyte = 0;
  seno.fill(0);
  coseno.fill(0);
  SceneRun run;
  SceneHost scene_host(options, run);
  pc::MachineConfig config;
  config.program_name = "INTRO_KORB_SILENT";
  config.seed_ms = options.clock_ms;
  run.exit_code = host::run_program(entry, scene_host, config);
  return run;
}

}  // namespace korb_test
