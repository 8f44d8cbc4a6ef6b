// Frame composition per mode: what every retrace costs the host.
#include <benchmark/benchmark.h>

#include "pc/machine/compose.h"
#include "pc/machine/machine.h"

namespace {

void BM_Compose(benchmark::State& state) {
  const auto mode = static_cast<uint8_t>(state.range(0));
  pc::Vga vga;
  vga.set_mode(*pc::find_video_mode(mode));
  // Some content in every plane so no shortcut applies.
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < pc::Vga::kPlaneSize; ++i) vga.plane(p)[i] = uint8_t(i * (p + 3) + p);
  pc::Composer composer;
  pc::Frame frame;
  uint64_t clock = 0;
  for (auto _ : state) {
    composer.compose(vga, ++clock, frame);
    benchmark::DoNotOptimize(frame.rgba.data());
  }
  state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
}

BENCHMARK(BM_Compose)->Arg(0x12)->Arg(0x0D)->Arg(0x03)->Arg(0x13)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
