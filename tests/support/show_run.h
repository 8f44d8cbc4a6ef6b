// A scene of the show as the recorder sees it: one run for the show's frame-hash log, in
// which the test's own finder locates the scene, then one that writes PNGs of chosen scene
// frames, read back as pictures. Also the colours of those pictures and the hash the
// recorder logs for a picture made of whole rows of one colour.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/common/frame_hash.h"
#include "pc/host.h"
#include "pc/machine/compose.h"
#include "support/golden.h"
#include "support/recorder.h"

namespace korb_test {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A DAC colour as the screen shows it (6 bits widened to 8).
constexpr Rgb dac(uint8_t r, uint8_t g, uint8_t b) {
  return {pc::widen6(r), pc::widen6(g), pc::widen6(b)};
}

inline Rgb at(const pc::Frame& f, int x, int y) {
  const uint8_t* p = &f.rgba[(size_t(y) * f.width + x) * 4];
  return {p[0], p[1], p[2]};
}

// The hash the recorder logs for a 320x200 picture whose row y is all colour_of_row(y).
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
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, host::frame_hash(f));
  return text;
}

// The hash of a wholly black 320x200 picture.
inline std::string black_hash() {
  return hash_of_rows([](int) { return Rgb{}; });
}

// Show frames first..last; first is 0 when the scene was not found.
struct Range {
  uint64_t first = 0, last = 0;
  uint64_t count() const { return first == 0 ? 0 : last - first + 1; }
};

struct ShowRun {
  std::vector<HashLine> log;
  std::string stderr_text;  // the hash-log run's
  Range scene;
  std::map<uint64_t, pc::Frame> frames;  // by scene frame, 1 being the scene's first
  // A scene frame's picture; width 0 when it was not asked for or not read.
  pc::Frame frame(uint64_t scene_frame) const {
    const auto f = frames.find(scene_frame);
    return f == frames.end() ? pc::Frame{} : f->second;
  }
};

using SceneFinder = std::function<Range(const std::vector<HashLine>&)>;

// Runs the show with args (and --hash-log) and finds the scene in its log; when the scene
// is there and scene_pngs is not empty, runs it again with the same args up to the scene's
// last frame, writing the PNGs of scene_pngs. Both folders are removed once read.
inline ShowRun run_show(const std::string& name, const std::vector<std::string>& args,
                        const std::vector<uint64_t>& scene_pngs, const SceneFinder& find_scene) {
  ShowRun run;
  std::vector<std::string> log_args = args;
  log_args.insert(log_args.end(), {"--hash-log", "show.log"});
  const auto logged = run_recorder(name + "_log", log_args);
  run.log = read_hash_log(logged.dir / "show.log");
  run.stderr_text = logged.stderr_text;
  std::filesystem::remove_all(logged.dir);
  run.scene = find_scene(run.log);
  if (run.scene.count() == 0 || scene_pngs.empty()) return run;
  std::string list;
  for (const uint64_t f : scene_pngs) {
    if (!list.empty()) list += ',';
    list += std::to_string(run.scene.first + f - 1);
  }
  std::vector<std::string> png_args = args;
  png_args.insert(png_args.end(),
                  {"--frames", list, "--max-frames", std::to_string(run.scene.last)});
  const auto pictures = run_recorder(name + "_png", png_args);
  for (const uint64_t f : scene_pngs)
    run.frames[f] = read_png(pictures.dir / png_name(run.scene.first + f - 1));
  std::filesystem::remove_all(pictures.dir);
  return run;
}

}  // namespace korb_test
