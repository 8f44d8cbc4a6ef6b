// The whole silent show (seed fixed), side by side with its floor, best of several runs:
//   Pictures:   every frame composed, nothing done with it;
//   Hashes:     every frame composed and hashed as the recorder's --hash-log does;
//   Replay:     the show with its music brought to its end as a seek does, composing no
//               picture and handing on no sound (the card still plays it);
//   Floor:      the same frames (mode and size from a first run) made by a plain palette
//               lookup, each pixel one byte looked up in a 256-entry RGBA table.
// At the end, each case's best time as a multiple of the floor's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/common/frame_hash.h"
#include "host/common/run.h"
#include "pc/host.h"
#include "pc/machine/machine.h"
#include "pc/machine/video_modes.h"
#include "show/program.h"

namespace {

constexpr int64_t kSeedMs = 7;
constexpr int kRuns = 5;

pc::MachineConfig show_config() {
  pc::MachineConfig config;
  config.program_name = "INTRO_KORB_SILENT";
  config.seed_ms = kSeedMs;
  return config;
}

// Looks at every picture (or at none) and, when asked, hashes each one.
class ShowHost final : public pc::Host {
 public:
  ShowHost(bool pictures, bool hash) : pictures_(pictures), hash_(hash) {}
  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override {
    if (hash_) digest_ ^= host::frame_hash(frame);
    modes_.push_back(info.mode);
  }
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
  bool wants_pictures() const override { return pictures_; }

  uint64_t digest() const { return digest_; }
  const std::vector<uint8_t>& modes() const { return modes_; }

 private:
  bool pictures_, hash_;
  uint64_t digest_ = 0;
  std::vector<uint8_t> modes_;
};

// The video mode of every frame of the show, from a run that composes nothing.
const std::vector<uint8_t>& show_modes() {
  static const std::vector<uint8_t> modes = [] {
    ShowHost host(false, false);
    host::run_program(intro_korb_silent_program, host, show_config());
    return host.modes();
  }();
  return modes;
}

void run_show(benchmark::State& state, bool hash) {
  uint64_t frames = 0;
  for (auto _ : state) {
    ShowHost host(true, hash);
    host::run_program(intro_korb_silent_program, host, show_config());
    benchmark::DoNotOptimize(host.digest());
    frames = host.modes().size();
  }
  state.counters["frames"] = double(frames);
}

void BM_ShowPictures(benchmark::State& state) {
  run_show(state, false);
}

void BM_ShowPicturesHashed(benchmark::State& state) {
  run_show(state, true);
}

// The music program, as the play command sets it up: the default module as data.ZEB in a
// folder of the benchmark's own, the card's setting in the environment.
class MusicFolder {
 public:
  MusicFolder()
      : dir_(std::filesystem::temp_directory_path() /
             ("korb_bench_show-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    std::error_code ec;
    std::filesystem::copy_file(KORB_DEFAULT_MODULE, dir_ / "data.ZEB",
                               std::filesystem::copy_options::overwrite_existing, ec);
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ::setenv("ULTRASND", "240,1,1,11,5", 1);
  }
  ~MusicFolder() {
    std::filesystem::current_path(before_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  MusicFolder(const MusicFolder&) = delete;
  MusicFolder& operator=(const MusicFolder&) = delete;

 private:
  std::filesystem::path dir_, before_;
};

void BM_ShowReplay(benchmark::State& state) {
  const MusicFolder folder;
  const host::Program music{"intro_korb", "INTRO_KORB", intro_korb_program, "data.ZEB"};
  host::Settings settings;
  settings.seed = kSeedMs;
  uint64_t frames = 0;
  for (auto _ : state) {
    ShowHost host(true, false);
    host::ProgramRunner(settings, "bench").run(music, {}, host, {UINT64_MAX, 0});
    frames = pc::machine().frames();
  }
  state.counters["frames"] = double(frames);
}

// One index buffer per picture size, filled outside the timed loop; every frame of the show
// is its size's buffer looked up pixel by pixel into one RGBA frame, as a composer would.
void BM_PaletteFloor(benchmark::State& state) {
  const std::vector<uint8_t>& modes = show_modes();
  std::map<uint8_t, std::vector<uint8_t>> indexes;
  uint32_t seed = 1;
  for (const uint8_t m : modes) {
    if (indexes.count(m)) continue;
    const pc::VideoMode& mode = *pc::find_video_mode(m);
    std::vector<uint8_t>& buffer = indexes[m];
    buffer.resize(size_t(mode.width) * size_t(mode.height));
    for (uint8_t& b : buffer) b = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
  }
  std::vector<std::pair<const pc::VideoMode*, const uint8_t*>> frames;
  for (const uint8_t m : modes) frames.emplace_back(pc::find_video_mode(m), indexes[m].data());
  std::array<uint32_t, 256> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint32_t(i * 0x010305u) | 0xFF000000u;

  pc::Frame out;
  for (auto _ : state) {
    for (const auto& [mode, index] : frames) {
      const size_t pixels = size_t(mode->width) * size_t(mode->height);
      out.width = mode->width;
      out.height = mode->height;
      out.rgba.resize(pixels * 4);
      uint32_t* dst = reinterpret_cast<uint32_t*>(out.rgba.data());
      for (size_t i = 0; i < pixels; ++i) dst[i] = palette[index[i]];
      benchmark::DoNotOptimize(out.rgba.data());
      benchmark::ClobberMemory();
    }
  }
  state.counters["frames"] = double(frames.size());
}

// The best of the runs, for the comparison with the floor.
double best(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

#define KORB_SHOW_CASE(fn)              \
  BENCHMARK(fn)                         \
      ->Iterations(1)                   \
      ->Repetitions(kRuns)              \
      ->ComputeStatistics("best", best) \
      ->DisplayAggregatesOnly()         \
      ->Unit(benchmark::kMillisecond)

KORB_SHOW_CASE(BM_ShowPictures);
KORB_SHOW_CASE(BM_ShowPicturesHashed);
KORB_SHOW_CASE(BM_ShowReplay);
KORB_SHOW_CASE(BM_PaletteFloor);

// Prints as usual and keeps each case's best CPU time.
class Reporter final : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own reporter does.
  Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "best")
        best_[run.run_name.function_name] = run.GetAdjustedCPUTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto floor = best_.find("BM_PaletteFloor");
    if (floor == best_.end() || floor->second <= 0) return;
    std::ostream& out = GetOutputStream();
    char line[80];
    std::snprintf(line, sizeof line, "\nbest CPU time as a multiple of the floor's (%.1f ms):\n",
                  floor->second);
    out << line;
    for (const auto& [name, ms] : best_) {
      std::snprintf(line, sizeof line, "  %-24s %6.2fx\n", name.c_str(), ms / floor->second);
      out << line;
    }
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
