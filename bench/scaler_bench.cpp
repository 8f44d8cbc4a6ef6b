// The window's sharp-bilinear scaling on the CPU (displays without a GPU): what a changed
// picture costs to draw into the default window on a 1366x768 desktop (988x741).
#include <benchmark/benchmark.h>

#include <vector>

#include "host/common/scaler.h"

namespace {

void BM_SharpScale(benchmark::State& state) {
  pc::Frame frame;
  frame.width = int(state.range(0));
  frame.height = int(state.range(1));
  frame.rgba.resize(size_t(frame.width) * size_t(frame.height) * 4);
  for (size_t i = 0; i < frame.rgba.size(); ++i) frame.rgba[i] = uint8_t(i * 7 + i / 4096);
  const host::Size out{988, 741};
  const host::ScalePlan plan = host::plan_scale(frame.width, frame.height, out.w, out.h);
  std::vector<uint8_t> pixels(size_t(out.w) * size_t(out.h) * 4);
  host::SharpScaler scaler;
  scaler.draw(frame, {0, frame.height}, plan, out, {}, pixels.data(), out.w * 4, true);
  for (auto _ : state) {
    // Every row changed, as in the busiest scenes.
    scaler.draw(frame, {0, frame.height}, plan, out, {}, pixels.data(), out.w * 4, false);
    benchmark::DoNotOptimize(pixels.data());
  }
}

BENCHMARK(BM_SharpScale)
    ->Args({640, 480})
    ->Args({720, 400})
    ->Args({320, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
