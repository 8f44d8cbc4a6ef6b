// Frame composition per mode, and the frame hash of a hash log: what every retrace costs
// the host.
#include <benchmark/benchmark.h>

#include "host/common/frame_hash.h"
#include "pc/machine/compose.h"
#include "pc/machine/machine.h"

namespace {

// A VGA in the mode with some content in every plane, so no shortcut applies.
pc::Vga filled_vga(uint8_t mode) {
  pc::Vga vga;
  vga.set_mode(*pc::find_video_mode(mode));
  // Some content in every plane so no shortcut applies.
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < pc::Vga::kPlaneSize; ++i) vga.plane(p)[i] = uint8_t(i * (p + 3) + p);
  return vga;
}

void BM_Compose(benchmark::State& state) {
  const pc::Vga vga = filled_vga(static_cast<uint8_t>(state.range(0)));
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

void BM_FrameHash(benchmark::State& state) {
  pc::Frame frame;
  pc::Composer().compose(filled_vga(static_cast<uint8_t>(state.range(0))), 1, frame);
  for (auto _ : state) benchmark::DoNotOptimize(host::frame_hash(frame));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.rgba.size()));
  state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
}

BENCHMARK(BM_FrameHash)->Arg(0x12)->Arg(0x0D)->Arg(0x03)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
