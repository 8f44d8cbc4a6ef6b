// How many voice-seconds the card mixes per CPU second, with 4 and 14 looping voices at
// typical module rates, with and without each voice's scope kept (a panel looking).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "ultrasound/card.h"
#include "ultrasound/ultradrv.h"

namespace {

constexpr uint32_t kSampleBytes = 6000;
constexpr size_t kFrames = 4096;

void BM_MixLoopingVoices(benchmark::State& state) {
  const int voices = int(state.range(0));
  ultrasound::card().power_on(ultrasound::CardSettings{});
  ultrasound::card().keep_scopes(state.range(1) != 0);
  Ultra_CFG config{0x240, 1, 1, 11, 5};
  if (!UltraOpen(config, 14)) {
    state.SkipWithError("card did not open");
    return;
  }
  // Each voice loops its own stretch of a tone, with a bit of everything: rates from 8363 to
  // 31000 Hz, pans across the field, and a slow ramp still running on half of them.
  constexpr std::array<uint32_t, 7> kRates{8363, 11025, 16726, 22050, 12000, 31000, 9000};
  std::vector<int8_t> tone(kSampleBytes + 1);
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] = int8_t(std::lround(90 * std::sin(2 * std::numbers::pi * double(i) * 7 / 600)));
  }
  for (int v = 0; v < voices; ++v) {
    int32_t at = 0;
    UltraMemAlloc(kSampleBytes + 1, at);
    UltraDownLoad(tone.data(), 0, uint32_t(at), uint16_t(tone.size()), true);
    UltraSetBalance(v, uint8_t(v % 16));
    UltraVectorLinearVolume(v, v % 2 ? 511 : 300, v % 2 ? 63 : 1, 0);
    UltraVoiceOn(v, uint32_t(at), uint32_t(at) + 600, uint32_t(at) + kSampleBytes, Loop_Voice,
                 kRates[size_t(v) % kRates.size()]);
  }
  std::vector<int16_t> out(2 * kFrames);
  for (auto _ : state) {
    ultrasound::card().render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const double seconds_per_iteration = double(kFrames) / ultrasound::card().sample_rate().hz();
  state.counters["voice_seconds_per_cpu_second"] =
      benchmark::Counter(double(voices) * seconds_per_iteration * double(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["realtime_factor"] = benchmark::Counter(
      seconds_per_iteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MixLoopingVoices)->ArgsProduct({{4, 14}, {0, 1}})->ArgNames({"voices", "scopes"});

}  // namespace

BENCHMARK_MAIN();
