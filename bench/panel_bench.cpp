// What the panel costs the window per picture while it is open: the view of the run (the
// scopes copied) and the panel drawn from it, at a frame of the dots with the music playing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "host/common/panel.h"
#include "host/common/run.h"
#include "music/modplay.h"
#include "show/program.h"

namespace {

// Runs the show to `frame` with a look at it and keeps the view there; the machine and the
// card stay as the run left them.
class StopAt final : public pc::Host {
 public:
  StopAt(host::Inspector& inspector, uint64_t frame) : inspector_(inspector), frame_(frame) {}
  void on_frame(const pc::FrameInfo& info, const pc::Frame&) override {
    if (info.number == frame_) view = inspector_.view();
  }
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
  bool wants_pictures() const override { return false; }
  std::optional<int> stop_request() override { return view ? std::optional<int>(0) : std::nullopt; }
  std::optional<inspect::View> view;

 private:
  host::Inspector& inspector_;
  uint64_t frame_;
};

const inspect::View& dots_view() {
  static const inspect::View view = [] {
    const auto folder = std::filesystem::temp_directory_path() / "korb_panel_bench";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(KORB_DEFAULT_MODULE, folder / "data.ZEB",
                               std::filesystem::copy_options::overwrite_existing);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ::setenv("ULTRASND", "240,1,1,11,5", 1);
    host::Settings settings;
    settings.seed = 7;
    host::ProgramRunner runner(settings, "bench");
    runner.inspector().watch(true);
    StopAt stop(runner.inspector(), 1500);
    runner.run({"intro_korb", "INTRO_KORB", intro_korb_program, "data.ZEB", MODPlayerView}, {},
               stop);
    std::filesystem::current_path(before);
    return stop.view.value_or(inspect::View{});
  }();
  return view;
}

void BM_PanelDraw(benchmark::State& state) {
  const inspect::View& view = dots_view();
  pc::Frame panel;
  for (auto _ : state) {
    host::draw_panel(view, "F2 closes", panel);
    benchmark::DoNotOptimize(panel.rgba.data());
  }
}
BENCHMARK(BM_PanelDraw)->Unit(benchmark::kMicrosecond);

// A copy of a view as the runner makes one: the scopes of 14 voices are most of it.
void BM_ViewCopy(benchmark::State& state) {
  const inspect::View& view = dots_view();
  for (auto _ : state) {
    inspect::View copy = view;
    benchmark::DoNotOptimize(copy.card.voices.data());
  }
}
BENCHMARK(BM_ViewCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
