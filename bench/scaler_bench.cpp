// Sharp-bilinear scaling on the CPU, as the window without a GPU and the recorder's frames and
// videos do it: what a changed picture of each mode costs to draw at each output size, the
// default window on a 1366x768 desktop (988x741) and the recorder's 720p, 1080p and 4k.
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
  const host::Size out{int(state.range(2)), int(state.range(3))};
  const host::ScalePlan plan = host::plan_scale(frame.width, frame.height, out.w, out.h);
  std::vector<uint8_t> pixels(size_t(out.w) * size_t(out.h) * 4);
  host::SharpScaler scaler;
  scaler.draw(frame, {0, frame.height}, plan, out, {}, pixels.data(), out.w * 4, true);
  for (auto _ : state) {
    // Every row changed, as in the busiest scenes.
    scaler.draw(frame, {0, frame.height}, plan, out, {}, pixels.data(), out.w * 4, false);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "out_w", "out_h"});
  for (const auto& out : {std::pair{988, 741}, {960, 720}, {1440, 1080}, {2880, 2160}})
    for (const auto& mode : {std::pair{640, 480}, {720, 400}, {320, 200}})
      b->Args({mode.first, mode.second, out.first, out.second});
}

BENCHMARK(BM_SharpScale)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
